#include "nlp/pipeline.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "nlp/lemmatizer.h"
#include "nlp/lower_case.h"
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
  artifacts.tokens_indices.reserve(spans.size());
  artifacts.lemmas.reserve(spans.size());
  artifacts.keywords.reserve(spans.size());
  for (const TokenSpan& span : spans) {
    const std::u32string_view token_text =
        text.substr(static_cast<size_t>(span.start), static_cast<size_t>(span.length));
    analysis::Token token;
    token.idx = span.start;
    token.length = span.length;
    switch (span.kind) {
      case TokenKind::kWord:
        token.lemma = Lemmatize(token_text);
        token.is_stop = IsStopWord(token_text);
        break;
      case TokenKind::kPunct:
        token.lemma.assign(token_text);
        token.is_punct = true;
        break;
      case TokenKind::kSpace:
        token.lemma.assign(token_text);
        token.is_space = true;
        break;
    }
    artifacts.tokens_indices.push_back(token.idx);
    artifacts.lemmas.push_back(token.lemma);
    if (span.kind == TokenKind::kWord && !token.is_stop) {
      std::u32string keyword;
      AppendLower(token.lemma, keyword);
      artifacts.keyword_set.insert(keyword);
      artifacts.keywords.push_back(std::move(keyword));
    }
    artifacts.tokens.push_back(std::move(token));
  }
  return artifacts;
}

}  // namespace zp::nlp
