// Scenes drawn with QPainter: placeholder until written.
#pragma once
