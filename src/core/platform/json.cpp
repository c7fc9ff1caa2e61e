/*
 * Builds JSON text in two ways and reads it back in one. JsonObject and JsonArray join finished
 * pieces of text, while JsonValue holds a tree that JsonText() walks through the recursive
 * Write(). ReadJson() runs a JsonReader over the text: its methods share one position, at_, and
 * call each other by the first byte of what comes next, filling the tree in place. A method that
 * returns false has left its reason in error_, and its callers pass the false up to Document(),
 * which drops the half-built tree.
 */
#include "core/platform/json.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

namespace platform {

std::string JsonEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control character
    // below 0x20; the cast keeps it as it is.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

// ---- JsonObject

JsonObject& JsonObject::Raw(std::string_view key, const std::string& json) {
  // text_ holds the members without the braces, so an empty text_ means that no comma is due.
  // Json() adds the braces, and more members can still follow after it.
  text_ += (text_.empty() ? "" : ",") + JsonString(key) + ":" + json;
  return *this;
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view value) {
  return Raw(key, JsonString(value));
}

JsonObject& JsonObject::Number(std::string_view key, size_t value) {
  return Raw(key, std::to_string(value));
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
  return Raw(key, value ? "true" : "false");
}

JsonObject& JsonObject::Texts(std::string_view key, const std::vector<std::string>& values) {
  std::vector<std::string> strings;
  strings.reserve(values.size());
  for (const std::string& v : values) {
    // Each string is quoted and escaped here because JsonArray() joins its items as they are.
    strings.push_back(JsonString(v));
  }
  return Raw(key, JsonArray(strings));
}

JsonObject& JsonObject::Merge(const JsonObject& other) {
  // A comma goes between the two lists only when both have members; an empty object on either side
  // would otherwise leave a stray one.
  text_ += (text_.empty() || other.text_.empty() ? "" : ",") + other.text_;
  return *this;
}

std::string JsonObject::Json() const {
  return "{" + text_ + "}";
}

std::string JsonArray(const std::vector<std::string>& jsonValues) {
  std::string list;
  for (const std::string& v : jsonValues) {
    list += (list.empty() ? "" : ",") + v;
  }
  return "[" + list + "]";
}

// ---- JsonValue

JsonValue JsonValue::Bool(bool value) {
  JsonValue v;
  v.kind_ = JsonKind::kBool;
  v.bool_ = value;
  return v;
}

JsonValue JsonValue::Number(std::uint64_t value) {
  JsonValue v;
  v.kind_ = JsonKind::kNumber;
  // Kept as decimal text, the same form the reader stores, so a built 5 equals a 5 that was read.
  v.text_ = std::to_string(value);
  return v;
}

JsonValue JsonValue::String(std::string text) {
  JsonValue v;
  v.kind_ = JsonKind::kString;
  v.text_ = std::move(text);
  return v;
}

JsonValue JsonValue::Array() {
  JsonValue v;
  v.kind_ = JsonKind::kArray;
  return v;
}

JsonValue JsonValue::Object() {
  JsonValue v;
  v.kind_ = JsonKind::kObject;
  return v;
}

JsonValue& JsonValue::Push(JsonValue item) & {
  if (kind_ == JsonKind::kArray) {
    items_.push_back(std::move(item));
  }
  return *this;
}

JsonValue&& JsonValue::Push(JsonValue item) && {
  // Inside the method *this is an lvalue, so this calls the overload above and does not recurse.
  // The result refers to the same temporary, which lets Array().Push(a).Push(b) be chained within
  // one expression; it must be moved or copied out before that expression ends.
  return std::move(Push(std::move(item)));
}

JsonValue& JsonValue::Add(std::string name, JsonValue value) & {
  if (kind_ == JsonKind::kObject) {
    // The name is not compared with those already there.
    members_.push_back({std::move(name), std::move(value)});
  }
  return *this;
}

JsonValue&& JsonValue::Add(std::string name, JsonValue value) && {
  return std::move(Add(std::move(name), std::move(value)));
}

std::optional<bool> JsonValue::AsBool() const {
  return kind_ == JsonKind::kBool ? std::optional<bool>(bool_) : std::nullopt;
}

const std::string* JsonValue::AsString() const {
  return kind_ == JsonKind::kString ? &text_ : nullptr;
}

const std::string* JsonValue::NumberText() const {
  return kind_ == JsonKind::kNumber ? &text_ : nullptr;
}

std::optional<std::uint64_t> JsonValue::AsUnsigned() const {
  if (kind_ != JsonKind::kNumber) {
    return std::nullopt;
  }
  std::uint64_t n = 0;
  const char* end = text_.data() + text_.size();
  // from_chars takes no sign for an unsigned type and stops at the first byte that is no digit.
  // "12e3" gives 12 with stop on the 'e', so the check against end refuses it; "-1" and 2^64 come
  // back as errors.
  const auto [stop, error] = std::from_chars(text_.data(), end, n);
  if (error != std::errc() || stop != end) {
    return std::nullopt;  // a sign, a fraction, an exponent, or too large
  }
  return n;
}

const std::vector<JsonValue>* JsonValue::AsArray() const {
  return kind_ == JsonKind::kArray ? &items_ : nullptr;
}

const std::vector<JsonMember>* JsonValue::AsObject() const {
  return kind_ == JsonKind::kObject ? &members_ : nullptr;
}

// An empty array gives an empty list, not nullopt; one item of another kind makes the whole answer
// nullopt.
std::optional<std::vector<std::string>> JsonValue::AsStrings() const {
  if (kind_ != JsonKind::kArray) {
    return std::nullopt;
  }
  std::vector<std::string> strings;
  strings.reserve(items_.size());
  for (const JsonValue& item : items_) {
    if (item.kind_ != JsonKind::kString) {
      return std::nullopt;
    }
    strings.push_back(item.text_);
  }
  return strings;
}

// Looks from the front and gives the first match. A member whose value is null gives a pointer to
// that null value, so nullptr still means that there is no such member or that this is no object.
const JsonValue* JsonValue::Find(std::string_view name) const {
  if (kind_ != JsonKind::kObject) {
    return nullptr;
  }
  for (const JsonMember& m : members_) {
    if (m.name == name) {
      return &m.value;
    }
  }
  return nullptr;
}

bool operator==(const JsonValue& a, const JsonValue& b) {
  if (a.kind_ != b.kind_) {
    return false;
  }
  switch (a.kind_) {
    case JsonKind::kNull:
      return true;
    case JsonKind::kBool:
      return a.bool_ == b.bool_;
    case JsonKind::kNumber:
    case JsonKind::kString:
      // Numbers are equal only when written alike: 1 and 1.0 differ, and so do 1e2 and 100.
      return a.text_ == b.text_;
    case JsonKind::kArray:
      return a.items_ == b.items_;
    case JsonKind::kObject:
      // The order of the members counts: the same members added in another order make an unequal
      // object.
      return a.members_ == b.members_;
  }
  return false;
}

// ---- Writing values

namespace {

void Indent(std::string& out, size_t depth) {
  out += '\n';
  out.append(depth, '\t');
}

// Appends value to out. depth is the number of arrays and objects around it: the contents are
// indented by depth + 1 and the closing bracket by depth. With kTabs, an array of 1 and 2 at depth
// 0 becomes four lines: "[", tab and "1,", tab and "2", then "]". The pointers from AsString(),
// AsArray() and the like are not null here, since each case has settled the kind.
void Write(const JsonValue& value, JsonLayout layout, size_t depth, std::string& out) {
  const bool tabs = layout == JsonLayout::kTabs;
  switch (value.Kind()) {
    case JsonKind::kNull:
      out += "null";
      return;
    case JsonKind::kBool:
      out += *value.AsBool() ? "true" : "false";
      return;
    case JsonKind::kNumber:
      out += *value.NumberText();
      return;
    case JsonKind::kString:
      out += JsonString(*value.AsString());
      return;
    case JsonKind::kArray:
      out += '[';
      for (size_t i = 0; i < value.AsArray()->size(); ++i) {
        out += i == 0 ? "" : ",";
        if (tabs) {
          Indent(out, depth + 1);
        }
        Write((*value.AsArray())[i], layout, depth + 1, out);
      }
      if (tabs) {
        Indent(out, depth);
      }
      out += ']';
      return;
    case JsonKind::kObject:
      out += '{';
      for (size_t i = 0; i < value.AsObject()->size(); ++i) {
        const JsonMember& m = (*value.AsObject())[i];
        out += i == 0 ? "" : ",";
        if (tabs) {
          Indent(out, depth + 1);
        }
        out += JsonString(m.name);
        out += tabs ? ": " : ":";
        Write(m.value, layout, depth + 1, out);
      }
      if (tabs) {
        Indent(out, depth);
      }
      out += '}';
      return;
  }
}

}  // namespace

std::string JsonText(const JsonValue& value, JsonLayout layout) {
  std::string out;
  Write(value, layout, 0, out);
  return out;
}

// ---- Reading

// One pass over the text, one value at a time; the first fault ends it.
class JsonReader {
 public:
  // Keeps a view of the text and a reference to the options, so both must outlive the reader.
  // ReadJson() uses it within a single expression.
  JsonReader(std::string_view text, const JsonReadOptions& options)
      : text_(text), options_(options) {}

  std::optional<JsonValue> Document(std::string& error) {
    // Starts at depth 0; an array or object counts itself, so the outermost one has depth 1.
    JsonValue value;
    SkipSpace();
    if (Value(value, 0)) {
      SkipSpace();
      if (at_ == text_.size()) {
        return value;
      }
      Fail("text after the value");
    }
    error = error_;
    return std::nullopt;
  }

 private:
  // Records at_ as the place of the fault, so callers put at_ on the offending byte first. A later
  // call replaces the message of an earlier one, which UnicodeEscape() makes use of.
  bool Fail(const std::string& what) {
    error_ = "at byte " + std::to_string(at_) + ": " + what;
    return false;
  }

  bool AtEnd() const { return at_ >= text_.size(); }
  // Must not be called at the end of the text; callers check AtEnd() first or know that a byte is
  // there.
  char Next() const { return text_[at_]; }

  void SkipSpace() {
    while (!AtEnd() && (Next() == ' ' || Next() == '\t' || Next() == '\n' || Next() == '\r')) {
      ++at_;
    }
  }

  // Reads one value whose first byte is at at_ and leaves at_ just behind it; white space around
  // it is the caller's to skip. out comes in as a fresh null value. depth is that of the array or
  // object around it.
  bool Value(JsonValue& out, size_t depth) {
    if (AtEnd()) {
      return Fail("the text ends where a value should be");
    }
    switch (Next()) {
      case '{':
        return Object(out, depth + 1);
      case '[':
        return Array(out, depth + 1);
      case '"':
        out.kind_ = JsonKind::kString;
        return String(out.text_);
      case 't':
        // The value is set before the word is checked; if the word does not match, the whole read
        // fails and the value is dropped.
        out = JsonValue::Bool(true);
        return Word("true");
      case 'f':
        out = JsonValue::Bool(false);
        return Word("false");
      case 'n':
        out = JsonValue();
        return Word("null");
      default:
        if (Next() == '-' || IsDigit(Next())) {
          out.kind_ = JsonKind::kNumber;
          return Number(out.text_);
        }
        return Fail("not the start of a value");
    }
  }

  bool Word(std::string_view word) {
    // substr() cuts off at the end of the text, so a short "tru" compares unequal instead of
    // reading too far. In "truex" the word matches, and the x is refused by whoever reads on.
    if (text_.substr(at_, word.size()) != word) {
      return Fail("not the start of a value");
    }
    at_ += word.size();
    return true;
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // Digits; false when there is none.
  bool Digits() {
    const size_t start = at_;
    while (!AtEnd() && IsDigit(Next())) {
      ++at_;
    }
    return at_ > start;
  }

  // Checks the form and keeps the text unconverted, so no digit is lost to rounding. The caller
  // has seen a '-' or a digit at at_.
  bool Number(std::string& out) {
    const size_t start = at_;
    if (Next() == '-') {
      ++at_;
    }
    // For "01" the number ends after the 0; the 1 is then refused as text after the value, or as
    // neither a comma nor a closing bracket.
    if (!AtEnd() && Next() == '0') {
      ++at_;  // a zero stands alone: what follows is no part of the number
    } else if (!Digits()) {
      return Fail("a number without digits");
    }
    if (!AtEnd() && Next() == '.') {
      ++at_;
      if (!Digits()) {
        return Fail("no digits after a decimal point");
      }
    }
    if (!AtEnd() && (Next() == 'e' || Next() == 'E')) {
      ++at_;
      if (!AtEnd() && (Next() == '+' || Next() == '-')) {
        ++at_;
      }
      if (!Digits()) {
        return Fail("no digits in an exponent");
      }
    }
    out.assign(text_.substr(start, at_ - start));
    return true;
  }

  bool Open(size_t depth) {
    // depth includes the bracket at at_: with a maxDepth of 64 the 65th nested bracket is refused,
    // and with 0 the first. The check comes before any recursion into the contents, which bounds
    // the use of the stack.
    if (depth > options_.maxDepth) {
      return Fail("arrays and objects nested deeper than " + std::to_string(options_.maxDepth));
    }
    ++at_;  // the bracket
    SkipSpace();
    return true;
  }

  // After an item or a member: true with more when a comma follows, true without when the closing
  // bracket does.
  bool Separator(char close, bool& more) {
    SkipSpace();
    if (AtEnd()) {
      return Fail(std::string("the text ends before '") + close + "'");
    }
    if (Next() == ',') {
      ++at_;
      SkipSpace();
      more = true;
      return true;
    }
    if (Next() == close) {
      ++at_;
      more = false;
      return true;
    }
    return Fail(std::string("neither ',' nor '") + close + "'");
  }

  bool Array(JsonValue& out, size_t depth) {
    out = JsonValue::Array();
    if (!Open(depth)) {
      return false;
    }
    // An empty array has to be caught here, because the loop demands a value in each round. That
    // is also what refuses "[1,]": after the comma Value() meets the ']'.
    if (!AtEnd() && Next() == ']') {
      ++at_;
      return true;
    }
    for (bool more = true; more;) {
      // The item is made in place and filled through back(). Reading it changes only the item's
      // own contents, not this vector, so the reference holds.
      out.items_.emplace_back();
      if (!Value(out.items_.back(), depth) || !Separator(']', more)) {
        return false;
      }
    }
    return true;
  }

  bool Object(JsonValue& out, size_t depth) {
    out = JsonValue::Object();
    if (!Open(depth)) {
      return false;
    }
    if (!AtEnd() && Next() == '}') {
      ++at_;
      return true;
    }
    for (bool more = true; more;) {
      // Reached at the first member and after each comma, so a comma before the closing brace
      // fails here.
      if (AtEnd() || Next() != '"') {
        return Fail("not a member's name in quotation marks");
      }
      out.members_.emplace_back();
      JsonMember& member = out.members_.back();
      if (!String(member.name)) {
        return false;
      }
      SkipSpace();
      if (AtEnd() || Next() != ':') {
        return Fail("no ':' after a member's name");
      }
      ++at_;
      SkipSpace();
      if (!Value(member.value, depth) || !Separator('}', more)) {
        return false;
      }
    }
    std::vector<std::string_view> names;
    names.reserve(out.members_.size());
    for (const JsonMember& m : out.members_) {
      names.push_back(m.name);
    }
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
      // Separator() has already stepped over the bracket.
      --at_;  // at the closing bracket
      return Fail("an object with two members of one name");
    }
    return true;
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
      return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
      return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
      return c - 'A' + 10;
    }
    return -1;
  }

  // The four hexadecimal digits after "\u"; at_ on the backslash.
  bool Hex4(unsigned& unit) {
    // at_ is never beyond the end, so the subtraction cannot wrap. Six bytes are the backslash,
    // the u and the four digits.
    if (text_.size() - at_ < 6 || text_[at_ + 1] != 'u') {
      return Fail("not \\u and four hexadecimal digits");
    }
    unit = 0;
    for (size_t i = 2; i < 6; ++i) {
      const int digit = HexDigit(text_[at_ + i]);
      if (digit < 0) {
        return Fail("not \\u and four hexadecimal digits");
      }
      // Each digit shifts the earlier ones up by four bits: 00e9 gives 0, 0, 14 and then 14 * 16 +
      // 9 = 233. at_ moves only after all four digits are good.
      unit = unit * 16 + static_cast<unsigned>(digit);
    }
    at_ += 6;
    return true;
  }

  // Writes the code point in the shortest UTF-8 form, with six bits in each byte after the first:
  // 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC. UnicodeEscape() passes neither surrogates nor
  // anything above 0x10FFFF.
  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // A \u escape, or a pair of them for a character above U+FFFF; at_ on the backslash.
  bool UnicodeEscape(std::string& out) {
    const size_t start = at_;
    unsigned code = 0;
    if (!Hex4(code)) {
      return false;
    }
    if (code >= 0xDC00 && code <= 0xDFFF) {
      at_ = start;
      return Fail("a \\u escape of a low surrogate without a high one before it");
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low = 0;
      // Hex4() may have moved at_ or left a message of its own; going back to start and calling
      // Fail() again reports the pair at its first escape.
      if (AtEnd() || Next() != '\\' || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
        at_ = start;
        return Fail("a \\u escape of a high surrogate without a low one after it");
      }
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, code);
    return true;
  }

  // The length of the UTF-8 character at at_ (its first byte 0x80 or above), 0 when the bytes
  // there are none.
  size_t Utf8Length() const {
    // Gives 0 beyond the end of the text, which lies outside the ranges that follows() tests, so a
    // character cut off by the end counts as malformed.
    const auto byte = [&](size_t i) {
      return at_ + i < text_.size() ? static_cast<unsigned char>(text_[at_ + i]) : 0u;
    };
    const auto follows = [&](size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
      return byte(i) >= low && byte(i) <= high;
    };
    const unsigned first = byte(0);
    // C0 and C1 are left out because they could only begin overlong forms of characters below
    // 0x80.
    if (first >= 0xC2 && first <= 0xDF) {
      return follows(1) ? 2 : 0;
    }
    if (first >= 0xE0 && first <= 0xEF) {
      const unsigned low = first == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
      const unsigned high = first == 0xED ? 0x9F : 0xBF;  // no surrogates
      return follows(1, low, high) && follows(2) ? 3 : 0;
    }
    if (first >= 0xF0 && first <= 0xF4) {
      const unsigned low = first == 0xF0 ? 0x90 : 0x80;   // no overlong forms
      const unsigned high = first == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
      return follows(1, low, high) && follows(2) && follows(3) ? 4 : 0;
    }
    // Left over are the bytes that cannot begin a character: 80 to C1 and F5 to FF.
    return 0;
  }

  bool String(std::string& out) {
    ++at_;  // the quotation mark
    out.clear();
    while (true) {
      const size_t start = at_;
      // Takes a run of plain bytes in one go. Bytes from 0x80 up belong to the run unless
      // requireUtf8 is set, so the Utf8Length() branch below is entered only with that option.
      while (!AtEnd() && Next() != '"' && Next() != '\\' &&
             static_cast<unsigned char>(Next()) >= 0x20 &&
             (!options_.requireUtf8 || static_cast<unsigned char>(Next()) < 0x80)) {
        ++at_;
      }
      out.append(text_.substr(start, at_ - start));
      if (AtEnd()) {
        return Fail("a string without its closing quotation mark");
      }
      const char c = Next();
      const auto u = static_cast<unsigned char>(c);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (u < 0x20) {
        return Fail("a control character in a string");
      }
      if (u >= 0x80) {
        const size_t length = Utf8Length();
        if (length == 0) {
          return Fail("not UTF-8");
        }
        out.append(text_.substr(at_, length));
        at_ += length;
        continue;
      }
      // A backslash.
      if (at_ + 1 >= text_.size()) {
        return Fail("a string without its closing quotation mark");
      }
      const char escaped = text_[at_ + 1];
      if (escaped == 'u') {
        if (!UnicodeEscape(out)) {
          return false;
        }
        continue;
      }
      static constexpr std::string_view kEscapes = "\"\\/bfnrt";
      static constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
      // The two tables go in step: 'n' is at index 5 of kEscapes, and index 5 of kMeanings is the
      // line feed. A new escape needs an entry at the same place in both.
      const size_t which = kEscapes.find(escaped);
      if (which == std::string_view::npos) {
        return Fail("an unknown escape");
      }
      out += kMeanings[which];
      at_ += 2;
    }
  }

  std::string_view text_;
  const JsonReadOptions& options_;
  // The next byte to read, from 0 up to text_.size(), where the latter means the end.
  size_t at_ = 0;
  std::string error_;
};

std::optional<JsonValue> ReadJson(std::string_view text, std::string& error,
                                  const JsonReadOptions& options) {
  // Document() writes error only on failure, so an old message must go first.
  error.clear();
  return JsonReader(text, options).Document(error);
}

std::optional<JsonValue> ReadJson(std::string_view text, const JsonReadOptions& options) {
  std::string error;
  return ReadJson(text, error, options);
}

}  // namespace platform
