// The base of recognizers that ask a service over the network. It adds
// nothing to EntityRecognizer: the analysis of each one is its own.
#ifndef ZP_CORE_REMOTE_REMOTE_RECOGNIZER_H_
#define ZP_CORE_REMOTE_REMOTE_RECOGNIZER_H_

#include "analysis/entity_recognizer.h"

namespace zp::remote {

class RemoteRecognizer : public analysis::EntityRecognizer {
 public:
  using analysis::EntityRecognizer::EntityRecognizer;
};

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_REMOTE_RECOGNIZER_H_
