// The fixture of the data file tests: each test runs in a fresh working directory, with no file
// fault armed before or after it.
#pragma once

#include "FileFaults.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace morrick::test {

class DataDirTest : public ::testing::Test {
protected:
    DataDirTest() { ClearFileFaults(); }
    ~DataDirTest() override { ClearFileFaults(); }

    TempWorkDir dir_;
};

// The process's open file descriptors: a file left open by a failed operation shows here.
inline int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace morrick::test
