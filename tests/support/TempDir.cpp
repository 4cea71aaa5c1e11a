/*
 * Makes the scratch folder under the system temp folder and keeps both path forms.
 */
#include "tests/support/TempDir.h"

using xbase::platform::pathFromUtf8;
using xbase::platform::utf8FromPath;

TempDir::TempDir()
    : folder_(utf8FromPath(std::filesystem::temp_directory_path()), "ezov-teste-"), path_(pathFromUtf8(folder_.path())) {}
