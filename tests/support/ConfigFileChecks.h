// ConfigFileChecks.h: the checks both servers' configuration files share: the example shipped for operators is
// the defaults with every key named, and a bad file is refused with its reason and changes nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "TempHome.h"

// text written as dir's configuration file and read by read(path, out, why).
template <class Config, class Read>
bool ReadConfigText(const std::string& dir, Read read, const std::string& text, Config* out, std::string* why) {
    const std::string path = dir + "/config.json";
    WriteWholeFile(path, text);
    return read(path, out, why);
}

// The example file reads, and holds what text(Config()) writes: the defaults with every key.
template <class Config, class Read, class Text>
void ExpectExampleIsTheDefaults(const std::string& example_path, Read read, Text text) {
    Config config;
    std::string why;
    ASSERT_TRUE(read(example_path, &config, &why)) << why;
    EXPECT_EQ(nlohmann::json::parse(text(Config())), nlohmann::json::parse(ReadWholeFile(example_path)))
        << "the example should read:\n" << text(Config());
}

struct ConfigRefusal {
    const char* text;
    const char* why;
};

// Each case's text is refused with its reason, and the port read into stays as it was.
template <class Config, class Read, std::size_t N>
void ExpectConfigRefusals(const std::string& dir, Read read, const ConfigRefusal (&cases)[N]) {
    for (const ConfigRefusal& c : cases) {
        Config config;
        config.port = 1234;
        std::string why;
        EXPECT_FALSE(ReadConfigText(dir, read, c.text, &config, &why)) << c.text;
        EXPECT_EQ(c.why, why) << c.text;
        EXPECT_EQ(1234, config.port) << "a refused file changes nothing: " << c.text;
    }
}
