// The one translation unit that compiles stb_truetype; the glyph atlas and the widget font share it.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
