// The test driver's dialog steps now live in platform/dialogs.h; this name
// stays for the tests that include it.
#pragma once

#include "platform/dialogs.h"
