#include "desktop/icon_text.h"

bool MakeIconTextTransparent() { return false; }
bool RestoreIconTextBackground() { return false; }
