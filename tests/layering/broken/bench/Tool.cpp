#include "tools/levelcheck/Report.h"
