#pragma once
// A fixture whose tests run in the built data folder, as the game reads it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(std::string(QUORVEL_BINARY_DIR) + "/data");
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};
