// What both remote services answer with: a JSON document, read in order, and
// the ways an answer can fail to have the expected shape. The document itself
// is opaque: the converters of the two services read it, and a visitor walks
// it for whoever needs its values.
#ifndef ZP_CORE_REMOTE_ANSWER_H_
#define ZP_CORE_REMOTE_ANSWER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zp::remote {

// The answer, or one of its parts, is not of the JSON type it must be.
class AnswerShapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object of the answer lacks a member that must be read.
class MissingMemberError : public std::runtime_error {
 public:
  explicit MissingMemberError(std::string key)
      : std::runtime_error("missing member " + key), key_(std::move(key)) {}
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// The answer nests arrays and objects deeper than kMaxAnswerDepth (a value
// that holds itself does so too). Real answers have three levels.
class AnswerTooDeepError : public AnswerShapeError {
 public:
  AnswerTooDeepError() : AnswerShapeError("The service's answer is nested too deeply.") {}
};

// Deepest nesting of arrays and objects that an answer may have. Each level
// costs a frame wherever a document is walked, so the bound keeps the stack
// safe on any thread.
inline constexpr int kMaxAnswerDepth = 200;

// Default bound of an answer's body, in bytes; far above any real answer.
inline constexpr int64_t kDefaultMaxAnswerBytes = 8 * 1024 * 1024;

// One answer document. Members keep the service's order, as a Python dict
// would; integers beyond 64 bits are held exactly; nesting never exceeds
// kMaxAnswerDepth. Movable, not copyable.
class Answer {
 public:
  struct Document;  // the JSON value, known only to the remote core's sources

  explicit Answer(std::unique_ptr<Document> document);
  ~Answer();
  Answer(Answer&&) noexcept;
  Answer& operator=(Answer&&) noexcept;

  const Document& document() const { return *document_; }

 private:
  std::unique_ptr<Document> document_;
};

// Receives the values of an answer in document order. An array or object is
// told by its start, then its items, then End; in an object each value comes
// right after its Key.
class AnswerVisitor {
 public:
  virtual ~AnswerVisitor() = default;
  virtual void Null() = 0;
  virtual void Bool(bool value) = 0;
  virtual void Integer(int64_t value) = 0;
  virtual void Unsigned(uint64_t value) = 0;
  virtual void Float(double value) = 0;
  // An integer beyond 64 bits, as text: decimal, or hexadecimal after "0x"
  // (both with an optional leading "-").
  virtual void BigInteger(std::string_view text) = 0;
  virtual void String(std::string_view utf8) = 0;
  virtual void StartArray() = 0;
  virtual void StartObject() = 0;
  virtual void Key(std::string_view utf8) = 0;
  // Closes the innermost array or object.
  virtual void End() = 0;
};

// Tells `visitor` every value of `answer`, depth first.
void VisitAnswer(const Answer& answer, AnswerVisitor& visitor);

// Makes an answer from values told in document order. The calls must nest as
// a visitor receives them; a repeated key keeps its place and takes the last
// value.
class AnswerBuilder final : public AnswerVisitor {
 public:
  AnswerBuilder();
  ~AnswerBuilder() override;
  AnswerBuilder(const AnswerBuilder&) = delete;
  AnswerBuilder& operator=(const AnswerBuilder&) = delete;

  void Null() override;
  void Bool(bool value) override;
  void Integer(int64_t value) override;
  void Unsigned(uint64_t value) override;
  void Float(double value) override;
  void BigInteger(std::string_view text) override;
  void String(std::string_view utf8) override;
  // Both throw AnswerTooDeepError when kMaxAnswerDepth containers are open.
  void StartArray() override;
  void StartObject() override;
  void Key(std::string_view utf8) override;
  void End() override;

  // Returns the answer built so far (null when nothing was told) and starts
  // over.
  Answer Finish();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Returns the parsed `body` (UTF-8), or nothing when it is not strict JSON.
// Integers beyond 64 bits are kept exactly. Throws AnswerTooDeepError when the
// body nests deeper than kMaxAnswerDepth.
std::optional<Answer> ParseAnswer(std::string_view body);

// Returns whether [start, end) is a non-empty span that lies inside a text of
// `text_length` code points; without a length, only its own order is checked.
bool IsValidSpan(int64_t start, int64_t end, std::optional<int64_t> text_length);

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_ANSWER_H_
