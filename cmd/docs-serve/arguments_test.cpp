#include "cmd/docs-serve/arguments.h"

#include <gtest/gtest.h>

#include "cmd/docs-build/arguments.h"

namespace {

const std::string kUsage = "usage: docs-serve [--port N] [-h | --help | --version]\n";

TEST(ParseServeArguments, HelpAndVersionPrintAndStop) {
  for (std::string_view help : {"-h", "--help"}) {
    ServeArguments a = parseServeArguments({help});
    EXPECT_FALSE(a.Run);
    EXPECT_EQ(a.Status, 0);
    EXPECT_EQ(a.Err, "");
    EXPECT_EQ(a.Out.rfind(kUsage, 0), 0u) << a.Out;
    EXPECT_NE(a.Out.find("127.0.0.1"), std::string::npos);
  }
  ServeArguments v = parseServeArguments({"--version"});
  EXPECT_FALSE(v.Run);
  EXPECT_EQ(v.Out, "docs-serve " + std::string(kVersion) + "\n");
}

TEST(ParseServeArguments, PortForms) {
  struct Case {
    std::vector<std::string_view> Args;
    bool Given;
    uint16_t Port;
  };
  const Case cases[] = {
      {{}, false, 8000},          {{"--port", "8080"}, true, 8080},   {{"--port=9000"}, true, 9000},
      {{"--port", "0"}, true, 0}, {{"--port", "65535"}, true, 65535}, {{"--port", "00080"}, true, 80},
  };
  for (const Case& c : cases) {
    ServeArguments a = parseServeArguments(c.Args);
    EXPECT_TRUE(a.Run);
    EXPECT_EQ(a.Options.PortGiven, c.Given);
    EXPECT_EQ(a.Options.Port, c.Port);
    EXPECT_EQ(a.Out + a.Err, "");
  }
}

TEST(ParseServeArguments, EverythingElseIsRefusedWithStatus2) {
  const std::vector<std::vector<std::string_view>> lines = {
      {"serve"},
      {"."},
      {""},
      {"-p", "80"},
      {"--port"},
      {"--port", "65536"},
      {"--port", "-1"},
      {"--port", "80x"},
      {"--port", ""},
      {"--port="},
      {"--port", "+80"},
      {"--port", "8000", "--port", "8001"},
      {"--help", "x"},
      {"--version", "--port", "1"},
      {"--port", "99999999999999999999"},
      {"--PORT", "80"},
  };
  for (const auto& args : lines) {
    ServeArguments a = parseServeArguments(args);
    const std::string shown = args.empty() ? "" : std::string(args[0]);
    EXPECT_FALSE(a.Run) << shown;
    EXPECT_EQ(a.Status, 2) << shown;
    EXPECT_EQ(a.Out, "") << shown;
    EXPECT_EQ(a.Err.rfind("error: docs-serve: ", 0), 0u) << a.Err;
    EXPECT_TRUE(a.Err.ends_with(kUsage)) << a.Err;
  }
}

}  // namespace
