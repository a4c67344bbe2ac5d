// The settings store: placeholder until written.
#pragma once
