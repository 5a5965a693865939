// stb_truetype's implementation, for the tests that compare the atlases with the font they were made from.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
