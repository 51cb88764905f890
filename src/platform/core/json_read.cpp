#include "platform/core/json_read.h"

#include <string_view>

namespace ng {
namespace {

using json = nlohmann::json;

std::string lineColumn(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The library's message without its "[json.exception.kind.N] " prefix.
std::string reason(const char* what) {
  std::string_view w(what);
  if (w.rfind("[json.exception.", 0) == 0)
    if (size_t close = w.find("] "); close != std::string_view::npos) w.remove_prefix(close + 2);
  return std::string(w);
}

// The library's own tree builder, told not to throw, keeping where the first error was: a number past
// the range of a double is reported here too (as out_of_range, not parse_error), with its place.
struct PlacingParser : nlohmann::detail::json_sax_dom_parser<json> {
  explicit PlacingParser(json& root) : json_sax_dom_parser(root, false) {}
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    // A number too big to hold is reported once it is read: point at its first character instead.
    at = ex.id == 406 && position >= token.size() ? position - token.size() + 1 : position;
    message = ex.id == 406 ? "the number " + token + " is out of range for a double" : reason(ex.what());
    failed = true;
    return false;
  }
  size_t at = 0;
  std::string message;
  bool failed = false;
};

}  // namespace

bool parseContent(const std::string& text, json& out, std::string& error) {
  json root;
  PlacingParser parser(root);
  try {
    bool ok = json::sax_parse(text, &parser, json::input_format_t::json, true);
    if (ok && !parser.failed) {
      out = std::move(root);
      return true;
    }
  } catch (const json::exception& e) {
    parser.failed = true;
    parser.message = reason(e.what());
  }
  error = "malformed JSON at " + lineColumn(text, parser.at > 0 ? parser.at - 1 : 0) + ": " + parser.message;
  return false;
}

}  // namespace ng
