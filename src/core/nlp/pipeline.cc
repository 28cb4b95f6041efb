#include "nlp/pipeline.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "nlp/lemmatizer.h"
#include "nlp/stop_words.h"
#include "nlp/tokenizer.h"

namespace zp::nlp {

bool Pipeline::IsBuiltin(std::string_view model_name) { return model_name == kDefaultModelName; }

const Pipeline& Pipeline::Builtin(std::string_view model_name) {
  if (!IsBuiltin(model_name)) {
    throw std::invalid_argument(std::string(kUnknownModelMessage) + "'" + std::string(model_name) +
                                "'");
  }
  static const Pipeline* const kDefault = new Pipeline(std::string(kDefaultModelName));
  return *kDefault;
}

analysis::NlpArtifacts Pipeline::Process(std::u32string_view text, std::string language) const {
  std::vector<TokenSpan> spans;
  Tokenize(text, spans);

  analysis::NlpArtifacts artifacts;
  artifacts.language = std::move(language);
  artifacts.tokens.reserve(spans.size());
  std::u32string buffer;  // a base word the lemmatizer writes
  for (const TokenSpan& span : spans) {
    const std::u32string_view token_text =
        text.substr(static_cast<size_t>(span.start), static_cast<size_t>(span.length));
    analysis::Token token;
    token.idx = span.start;
    token.length = span.length;
    std::u32string_view lemma = token_text;
    switch (span.kind) {
      case TokenKind::kWord:
        lemma = Lemmatize(token_text, buffer);
        token.is_stop = IsStopWord(token_text);
        break;
      case TokenKind::kPunct:
        token.is_punct = true;
        break;
      case TokenKind::kSpace:
        token.is_space = true;
        break;
    }
    const uint32_t id = artifacts.AddLemma(lemma);
    if (span.kind == TokenKind::kWord && !token.is_stop) {
      artifacts.AddKeywordId(artifacts.LowerId(id));
    }
    artifacts.tokens.push_back(token);
  }
  return artifacts;
}

}  // namespace zp::nlp
