// Prints every template's exercise over seeds 0..N-1 as JSON lines for the
// SymPy check, with the numbers the check recomputes answers from.
#include "learn/generators/check_answer.h"
#include "learn/generators/exercise_json.h"
#include "learn/generators/template_catalogue.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    int seeds = argc > 1 ? std::stoi(argv[1]) : 200;
    for (const learn::Template* t : learn::distinctTemplates())
        for (int seed = 0; seed < seeds; ++seed) {
            learn::Exercise e = learn::makeExercise(t->key, seed);
            nlohmann::ordered_json j = learn::exerciseToJson(e);
            j["accepts"] = learn::checkAnswer(e, e.answer).correct;
            std::string perturbed =
                e.value ? e.answer + " + 1"
                : e.topic == "equation"
                    ? "x = 0.123456"
                    : e.answer.substr(0, e.answer.size() - (e.topic == "integral" ? 4 : 0)) + " + x";
            j["rejectsPerturbed"] = !learn::checkAnswer(e, perturbed).correct;
            std::cout << j.dump() << "\n";
        }
}
