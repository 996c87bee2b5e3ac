// text.h: numbers read from text and written as text: one way for options, files and headers.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "host/common/luma.h"

namespace stopngo {

/// The number that is the whole of a text; nothing when the text is anything else, or the number out of range.
template <typename Number>
std::optional<Number> NumberOf(std::string_view text) {
  Number number{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc{} || stop != end || text.empty()) return std::nullopt;
  return number;
}

/// The same without infinities and not-a-number, which have texts as well.
inline std::optional<double> FiniteOf(std::string_view text) {
  const std::optional<double> number = NumberOf<double>(text);
  return number && std::isfinite(*number) ? number : std::nullopt;
}

/// "800x480".
inline std::optional<FrameSize> SizeOf(std::string_view text) {
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos) return std::nullopt;
  const auto width = NumberOf<int>(text.substr(0, cross));
  const auto height = NumberOf<int>(text.substr(cross + 1));
  if (!width || !height) return std::nullopt;
  return FrameSize{*width, *height};
}

/// Text of others, fit for a terminal and for JSON: what would steer a terminal or turn its writing around becomes
/// an escape such as \u001b, a byte that is no UTF-8 one such as \xff. Everything else stays as it is.
std::string Escaped(std::string_view text);

/// An address as it may be seen and kept: "rtsp://user:***@host/" for one with a password. Everything else, such as the
/// name of a file, stays as it is.
std::string WithoutPassword(std::string_view address);

/// What somebody wrote, as faults repeat it.
inline std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

/// Puts an item at the end of a list in a sentence.
inline void Enlist(std::string& list, std::string_view item) {
  if (!list.empty()) list += ", ";
  list += item;
}

/// Words with something between them.
inline std::string Joined(std::span<const std::string> words, std::string_view between) {
  std::string joined;
  for (const std::string& word : words) {
    if (&word != words.data()) joined += between;
    joined += word;
  }
  return joined;
}

/// The shortest text that reads back as the same number.
inline std::string NumberText(double number) {
  std::array<char, 32> text{};
  return {text.data(), std::to_chars(text.data(), text.data() + text.size(), number).ptr};
}

/// The same without an exponent.
inline std::string PlainText(double number) {
  std::array<char, 512> text{};  // the largest double has 309 digits
  return {text.data(),
          std::to_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed).ptr};
}

/// Laid out as printf does.
template <typename... Values>
std::string Print(const char* format, Values... values) {
  std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, format, values...)), '\0');
  std::snprintf(text.data(), text.size() + 1, format, values...);
  return text;
}

}  // namespace stopngo
