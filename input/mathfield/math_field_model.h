// The math field's editing model: placeholder until written.
#pragma once
