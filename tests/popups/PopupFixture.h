#pragma once

#include "tests/support/AppFixture.h"

// The popups' tests start the whole app, as the editor screen's do.
using PopupFixture = AppFixture;
