#pragma once

#include <string_view>

// One JSON text as the range store's readers take it: an object opens, a scalar comes (its text
// form: a number's own text, a string's contents, "true" or "false"), an object closes. Each value
// comes with the key of the member it belongs to (empty for the root). The reader of the stored
// texts (RangeJson) says in these callbacks what belongs where; a JSON library underneath only
// turns the text into them, so the format lives in one place.
class JsonEvents {
 public:
  // Each returns false to stop the reading: the text is then refused.
  virtual bool Open(std::string_view key) = 0;
  virtual bool Scalar(std::string_view key, std::string_view text) = 0;
  virtual bool Close() = 0;

 protected:
  ~JsonEvents() = default;
};

// Reads `text` as one JSON document (RFC 8259, valid UTF-8) whose root is an object, handing its
// members to `events` in text order, repeated keys included. False when the text is not such a
// document, holds a null or an array, or `events` stopped it. The desktop build reads with
// simdjson (simdjson/JsonEventsSimdjson.cpp); the browser build, for which no simdjson library
// is built, with nlohmann's SAX reader (nlohmann/JsonEventsNlohmann.cpp); the lean command line
// with a reader of its own that needs no library (direct/JsonEventsDirect.cpp).
bool ReadJsonObject(std::string_view text, JsonEvents& events);
