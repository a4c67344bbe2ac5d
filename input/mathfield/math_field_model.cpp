#include "input/mathfield/math_field_model.h"
