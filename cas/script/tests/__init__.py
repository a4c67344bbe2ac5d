# Tests of the algebra service script and its worker process.
