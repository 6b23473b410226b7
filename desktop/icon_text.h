// Transparent text under the desktop icons.
#pragma once

bool MakeIconTextTransparent();
bool RestoreIconTextBackground();
