/*
 * Opens a shared library by trying a list of names in order, then looks up functions in it; the
 * names used are those of Linux with glibc.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SharedLibrary.h"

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
  // A failed Bind returns false and puts the name in missing, whereas Symbol reports an unknown
  // name by returning null.
  EXPECT_FALSE(library->Bind(nothing, "no_such_function_here", missing));
  EXPECT_EQ(missing, "no_such_function_here");
  EXPECT_EQ(library->Symbol("no_such_function_here"), nullptr);
}

TEST(SharedLibraryTest, AMissingLibraryIsAnErrorNamingIt) {
  auto library = SharedLibrary::Open({"libnot-there-at-all.so.9"});
  ASSERT_FALSE(library);
  EXPECT_NE(library.error().find("libnot-there-at-all.so.9"), std::string::npos) << library.error();
}

}  // namespace
