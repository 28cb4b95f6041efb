/*
 * Builds the single built-in pipeline on first request and turns a text into NlpArtifacts: it
 * tokenizes, then walks the spans once, giving each token its lemma id and flags and, for words
 * that are not stop words, a keyword. Repeated words are cached in an interner local to the call,
 * so Process writes no shared state.
 */
#include "nlp/pipeline.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "nlp/interner.h"
#include "nlp/lemmatizer.h"
#include "nlp/stop_words.h"
#include "nlp/tokenizer.h"
#include "text/code_points.h"

namespace zp::nlp {

bool Pipeline::IsBuiltin(std::string_view model_name) { return model_name == kDefaultModelName; }

const Pipeline& Pipeline::Builtin(std::string_view model_name) {
  if (!IsBuiltin(model_name)) {
    throw std::invalid_argument(std::string(kUnknownModelMessage) + "'" +
                                text::ToValidUtf8(model_name) + "'");
  }
  // Created on the first successful call and never deleted, so the returned reference stays valid
  // for the process; the language makes this initialization thread-safe.
  static const Pipeline* const kDefault = new Pipeline(std::string(kDefaultModelName));
  return *kDefault;
}

nlp::NlpArtifacts Pipeline::Process(std::u32string_view text, std::string language) const {
  std::vector<TokenSpan> spans;
  Tokenize(text, spans);

  nlp::NlpArtifacts artifacts;
  artifacts.language = std::move(language);
  artifacts.tokens.reserve(spans.size());
  // Words repeat: each distinct word is lemmatized and looked up once.
  Interner words;
  struct Known {
    uint32_t lemma;
    bool is_stop;
  };
  std::vector<Known> known;
  std::u32string buffer;  // a base word the lemmatizer writes
  for (const TokenSpan& span : spans) {
    const std::u32string_view token_text =
        text.substr(static_cast<size_t>(span.start), static_cast<size_t>(span.length));
    nlp::Token token;
    token.idx = span.start;
    token.length = span.length;
    uint32_t lemma = 0;
    switch (span.kind) {
      case TokenKind::kWord: {
        const uint32_t word = words.Intern(token_text);
        // A new word's id equals known.size(), so known stays indexed by word id and lemmatizing
        // and the stop-word check run once per distinct word.
        if (word == known.size()) {
          known.push_back(
              {artifacts.InternLemma(Lemmatize(token_text, buffer)), IsStopWord(token_text)});
        }
        lemma = known[word].lemma;
        token.is_stop = known[word].is_stop;
        break;
      }
      case TokenKind::kPunct:
        token.is_punct = true;
        // Punctuation and white space are their own lemmas and never become keywords.
        lemma = artifacts.InternLemma(token_text);
        break;
      case TokenKind::kSpace:
        token.is_space = true;
        lemma = artifacts.InternLemma(token_text);
        break;
    }
    artifacts.AddLemmaId(lemma);
    // The keyword is the id of the lemma's lower-cased form, e.g. lemma "Run" adds the id of
    // "run".
    if (span.kind == TokenKind::kWord && !token.is_stop) {
      artifacts.AddKeywordId(artifacts.LowerId(lemma));
    }
    artifacts.tokens.push_back(token);
  }
  artifacts.ShrinkToFit();
  return artifacts;
}

}  // namespace zp::nlp
