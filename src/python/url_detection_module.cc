// zuvo_privacy.pii_detector.utils.url_detection: the URL expression as a
// Python `re` pattern, and the span test, which runs on the core's own
// compiled copy of the same expression.
#include "analysis/subject.h"
#include "convert.h"
#include "modules.h"
#include "regex/url_spans.h"
#include "routines.h"

namespace zp::python {

using namespace pybind11::literals;

void UrlDetectionBody(py::module_& m) {
  m.doc() = "Utilities for detecting URL spans in text.";
  py::object re = py::module_::import("re");
  m.attr("_TRAILING_SAFE") = ToPyStr(regex::kUrlTrailingSafe);
  m.attr("_HOST_LABEL") = ToPyStr(regex::kUrlHostLabel);
  m.attr("URL_PATTERN") = re.attr("compile")(ToPyStr(regex::kUrlPattern), re.attr("IGNORECASE"));
  py::options options;
  options.disable_function_signatures();
  Def(
      m, "overlaps_url",
      [](int64_t start, int64_t end, py::handle text) {
        analysis::Subject subject(ToCodePoints(text));
        py::gil_scoped_release release;
        return regex::OverlapsAny(subject.UrlSpans(), start, end);
      },
      "start"_a, "end"_a, "text"_a, "Check whether a text span overlaps any URL span.");
}

}  // namespace zp::python
