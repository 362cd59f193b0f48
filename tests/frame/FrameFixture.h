#pragma once

#include "tests/support/EngineFixture.h"

// A fresh engine per test with the log captured, stepped by hand in frames of exactly 1/60 s.
struct FrameFixture : testsupport::EngineFixture {};
