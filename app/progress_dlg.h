// The progress windows moved to the window layer so that the album, calendar
// and browser windows can show them; this name stays for older includes.
#pragma once

#include "ui/progress_dlg.h"
