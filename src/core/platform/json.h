// JSON, written and read: the report, the helper's answer and the command line's --json output
// are written here, and a strict reader turns JSON text back into values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---- Writing

// The text escaped for a JSON string: a quotation mark and a backslash get a backslash before
// them, every byte below 0x20 becomes \u and four hexadecimal digits; other bytes pass unchanged.
std::string JsonEscaped(std::string_view text);

// The same between quotation marks.
inline std::string JsonString(std::string_view text) {
  return "\"" + JsonEscaped(text) + "\"";
}

// One JSON object without white space, member by member in the order they are added.
class JsonObject {
 public:
  // A member whose value is JSON text as it is: another object's Json(), a JsonArray, ...
  JsonObject& Raw(std::string_view key, const std::string& json);
  JsonObject& Text(std::string_view key, std::string_view value);
  JsonObject& Number(std::string_view key, size_t value);
  JsonObject& Bool(std::string_view key, bool value);
  // An array of strings.
  JsonObject& Texts(std::string_view key, const std::vector<std::string>& values);
  // The other object's members after this one's.
  JsonObject& Merge(const JsonObject& other);
  std::string Json() const;

 private:
  std::string text_;
};

// A JSON array of values that are JSON text already, without white space.
std::string JsonArray(const std::vector<std::string>& jsonValues);

// ---- Values

enum class JsonKind { kNull, kBool, kNumber, kString, kArray, kObject };

struct JsonMember;

// One JSON value: what the reader gives, and what JsonText() writes.
class JsonValue {
 public:
  JsonValue() = default;  // null
  static JsonValue Bool(bool value);
  static JsonValue Number(std::uint64_t value);
  static JsonValue String(std::string text);
  static JsonValue Array();
  static JsonValue Object();

  // Appends an item to an array, a member to an object (both in order); on a value of another
  // kind they do nothing.
  JsonValue& Push(JsonValue item) &;
  JsonValue&& Push(JsonValue item) &&;
  JsonValue& Add(std::string name, JsonValue value) &;
  JsonValue&& Add(std::string name, JsonValue value) &&;

  JsonKind Kind() const { return kind_; }
  // Each of these is empty (nullopt, nullptr) when the value is of another kind.
  std::optional<bool> AsBool() const;
  // The string's bytes, \u escapes decoded (to UTF-8).
  const std::string* AsString() const;
  // A number as the text wrote it: "-1.5e3".
  const std::string* NumberText() const;
  // A number written as a whole number without sign, fraction or exponent, up to 2^64 - 1.
  std::optional<std::uint64_t> AsUnsigned() const;
  const std::vector<JsonValue>* AsArray() const;
  const std::vector<JsonMember>* AsObject() const;
  // An array whose items are all strings, as those strings.
  std::optional<std::vector<std::string>> AsStrings() const;
  // The value of the object's member of that name.
  const JsonValue* Find(std::string_view name) const;

  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  friend class JsonReader;

  JsonKind kind_ = JsonKind::kNull;
  bool bool_ = false;
  std::string text_;  // a string's bytes, a number's text
  std::vector<JsonValue> items_;
  std::vector<JsonMember> members_;
};

struct JsonMember {
  std::string name;
  JsonValue value;

  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

enum class JsonLayout {
  // No white space at all (what JsonObject writes).
  kCompact,
  // Every member and item on a line of its own, indented by a tab for each array or object it is
  // in; a colon and a space after a member's name; each closing bracket on a line of its own at
  // its opening line's indent, an empty array's or object's too. No line break after the last.
  kTabs,
};

std::string JsonText(const JsonValue& value, JsonLayout layout = JsonLayout::kCompact);

// ---- Reading

struct JsonReadOptions {
  // Arrays and objects inside each other, the outermost counted: deeper text is refused.
  size_t maxDepth = 64;
  // Bytes from 0x80 up in strings must form UTF-8 (shortest forms, no surrogates, at most
  // U+10FFFF). Without it they are taken as they are, as JsonEscaped() writes them: then any
  // bytes make the round trip, also the lines of a hosts file in another encoding.
  bool requireUtf8 = false;
};

// The value of a JSON text (RFC 8259): one value, with white space (space, tab, CR, LF) around
// it and nothing else. Strict: no comments, no trailing commas, no single quotation marks, no
// leading zeros or '+', no NaN; in strings every byte below 0x20 escaped, only the escapes
// \" \\ \/ \b \f \n \r \t \uXXXX, surrogates only as a high and a low \u escape in a row (one
// UTF-8 character); the member names of an object all different (as I-JSON, RFC 7493, asks: no
// reader has to guess which one counts). Nullopt when the text is not that; error then says why
// and at which byte (counted from 0). Never reads past text, and recursion is bounded by
// maxDepth: any bytes are safe to give it.
std::optional<JsonValue> ReadJson(std::string_view text, std::string& error,
                                  const JsonReadOptions& options = {});
std::optional<JsonValue> ReadJson(std::string_view text, const JsonReadOptions& options = {});

}  // namespace platform
