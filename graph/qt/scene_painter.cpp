#include "graph/qt/scene_painter.h"
