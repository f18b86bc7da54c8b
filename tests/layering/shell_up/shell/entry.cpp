// Fixture for the layering check: the start-up may reach up; it must not be reported.
#include "ui/global_canvas.h"
