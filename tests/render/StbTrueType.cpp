// stb_truetype's implementation, for the tests that compare the atlas with the font it was made from.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
