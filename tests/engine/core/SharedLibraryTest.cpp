#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/SharedLibrary.h"

// Declared and never defined: functions that no library has.
double no_such_function_here();
double no_such_other_one();

namespace {

using engine::SharedLibrary;

TEST(SharedLibraryTest, OpensTheFirstNameThatLoadsAndFindsItsFunctions) {
  auto library = SharedLibrary::Open({"libnot-there-at-all.so.9", "libm.so.6"});
  ASSERT_TRUE(library) << library.error();
  double (*cosine)(double) = nullptr;
  std::string missing;
  EXPECT_TRUE(library->Bind(cosine, "cos", missing));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  // A table with a name the library lacks says which one.
  void (*nothing)() = nullptr;
  EXPECT_FALSE(library->Bind(nothing, "no_such_function_here", missing));
  EXPECT_EQ(missing, "no_such_function_here");
  EXPECT_EQ(library->Symbol("no_such_function_here"), nullptr);
}

// Tables named once per function: each pointer is the library's function of that name, and a
// table whose library lacks one is an error naming the first that is missing.
#define RB_TEST_MATH_FUNCTIONS(X) X(, cos) X(, sqrt)
struct MathTable {
  RB_SHARED_LIBRARY_TABLE(RB_TEST_MATH_FUNCTIONS)
};
#define RB_TEST_BROKEN_FUNCTIONS(X) X(, cos) X(no_such_, function_here) X(no_such_, other_one)
struct BrokenTable {
  RB_SHARED_LIBRARY_TABLE(RB_TEST_BROKEN_FUNCTIONS)
};

TEST(SharedLibraryTest, LoadsAWholeTableOrSaysWhatIsMissing) {
  auto math = SharedLibrary::LoadTable<MathTable>({"libm.so.6"}, "libm");
  ASSERT_TRUE(math) << math.error();
  EXPECT_EQ(math->cos(0.0), 1.0);
  EXPECT_EQ(math->sqrt(9.0), 3.0);
  auto broken = SharedLibrary::LoadTable<BrokenTable>({"libm.so.6"}, "libm");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error(), "the loaded libm has no no_such_function_here");
  auto absent = SharedLibrary::LoadTable<MathTable>({"libnot-there-at-all.so.9"}, "nothing");
  ASSERT_FALSE(absent);
  EXPECT_NE(absent.error().find("libnot-there-at-all.so.9"), std::string::npos) << absent.error();
}

// A table loaded once for the process: every call gives the same table, and a library that
// cannot be loaded gives its error, after the caller's words, to every call.
struct OnceTable {
  RB_SHARED_LIBRARY_TABLE(RB_TEST_MATH_FUNCTIONS)
};
struct AbsentTable {
  RB_SHARED_LIBRARY_TABLE(RB_TEST_MATH_FUNCTIONS)
};

TEST(SharedLibraryTest, ATableLoadedOnceIsTheSameForEveryCall) {
  const auto& math = SharedLibrary::LoadTableOnce<OnceTable>({"libm.so.6"}, "libm", "maths is missing: ");
  ASSERT_TRUE(math) << math.error();
  EXPECT_EQ((*math)->sqrt(16.0), 4.0);
  EXPECT_EQ(*SharedLibrary::LoadTableOnce<OnceTable>({"libm.so.6"}, "libm", "maths is missing: "), *math);
  for (int call = 0; call < 2; ++call) {
    const auto& absent =
        SharedLibrary::LoadTableOnce<AbsentTable>({"libnot-there-at-all.so.9"}, "nothing", "nothing here: ");
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().rfind("nothing here: cannot load libnot-there-at-all.so.9", 0), 0u)
        << absent.error();
  }
}

TEST(SharedLibraryTest, AMissingLibraryIsAnErrorNamingIt) {
  auto library = SharedLibrary::Open({"libnot-there-at-all.so.9"});
  ASSERT_FALSE(library);
  EXPECT_NE(library.error().find("libnot-there-at-all.so.9"), std::string::npos) << library.error();
}

}  // namespace
