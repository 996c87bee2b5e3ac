// text_test.cpp: text of others, as a terminal and whoever reads it may have it.
#include "host/common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace stopngo::test {
namespace {

TEST(Text, OnlyWhatSteersATerminalIsEscaped) {
  for (const char* const fine : {"", "drives/rain 1.mp4", "Straße/日本語/🚗.mkv", "a\\u001b'\"%s"}) {
    EXPECT_EQ(Escaped(fine), fine);
  }
  for (const auto& [text, escaped] : {std::pair<std::string, std::string>{"a\033[31mb", "a\\u001b[31mb"},
                                      {std::string("\0\n\r\t\x7f", 5), "\\u0000\\u000a\\u000d\\u0009\\u007f"},
                                      {"\u009b2J", "\\u009b2J"},
                                      {"gpj.\u202eexe", "gpj.\\u202eexe"},
                                      {"a\u2028b", "a\\u2028b"}}) {
    EXPECT_EQ(Escaped(text), escaped);
  }
}

TEST(Text, BytesThatAreNoUtf8AreEscapedOneByOne) {
  for (const auto& [text, escaped] :
       {std::pair<std::string, std::string>{"a\xff"
                                            "b",
                                            "a\\xffb"},
        {"\xc3", "\\xc3"},  // cut short
        {"\xe2\x82"
         "a",
         "\\xe2\\x82a"},
        {"\xc0\x9b", "\\xc0\\x9b"},  // a longer form than it takes
        {"\xe0\x82\x9b", "\\xe0\\x82\\x9b"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // half of a pair of UTF-16
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past the last code point
        {"\x9b"
         "A\xc3\xa4",
         "\\x9bA\u00e4"}}) {
    EXPECT_EQ(Escaped(text), escaped);
  }
}

TEST(Text, OfAnAddressThePasswordIsNotShown) {
  for (const auto& [address, shown] :
       {std::pair<std::string, std::string>{"rtsp://user:secret@front:554/street?a=b@c",
                                            "rtsp://user:***@front:554/street?a=b@c"},
        {"rtsp://user:a:b@c d@front", "rtsp://user:***@front"},
        {"rtsp://:secret@front/x:y@z", "rtsp://:***@front/x:y@z"},
        {"concat:http://a:b@c|http://d:e@f/g", "concat:http://a:***@c|http://d:***@f/g"}}) {
    EXPECT_EQ(WithoutPassword(address), shown);
  }
  for (const char* const same :
       {"", "-", "drive.mp4", "a:b@c", "rtsp://front:554/street", "rtsp://user@front:554/a",
        "rtsp://front/a:b@c", "rtsp://[::1]:554/", "rtsp://"}) {
    EXPECT_EQ(WithoutPassword(same), same);
  }
}

}  // namespace
}  // namespace stopngo::test
