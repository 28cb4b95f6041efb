// Where the engine's diagnostic messages go. Messages are fixed texts and
// carry no analysed text or found value.
#ifndef ZP_CORE_ANALYSIS_LOG_SINK_H_
#define ZP_CORE_ANALYSIS_LOG_SINK_H_

#include <string>

namespace zp::analysis {

class LogSink {
 public:
  enum class Level { kDebug, kInfo };
  virtual ~LogSink() = default;
  // Returns whether messages of `level` are written at all, so callers can
  // skip building them.
  virtual bool Enabled(Level level) const = 0;
  virtual void Write(Level level, const std::string& message) const = 0;
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_LOG_SINK_H_
