// Conversions between Python objects and core values, in one place: text as
// code points, entity lists, metadata values. Every other std::string crosses
// through the caster of str_caster.h, which keeps lone surrogates the same way
// Utf8 and ToPyStr do.
#ifndef ZP_PYTHON_CONVERT_H_
#define ZP_PYTHON_CONVERT_H_

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/recognition_metadata.h"
#include "analysis/recognizer_result.h"

namespace zp::python {

namespace py = pybind11;

// Returns the code points of the Python `str` `text`, copied once. Lone
// surrogates are kept; the core replaces them for matching. Throws TypeError
// for anything but a `str`.
std::u32string ToCodePoints(py::handle text);

// Returns the UTF-8 of the Python `str` `text`. Lone surrogates, which are
// valid in a `str`, are kept (encoded as their own three bytes), so the value
// comes back unchanged through ToPyStr and each counts as one code point for
// the core. Throws TypeError for anything but a `str`.
std::string Utf8(py::handle text);

// Returns a Python `str` of the code points `text`, lone surrogates included.
py::str ToPyStr(std::u32string_view text);

// Returns the `str` `text` as a model is given it (models::ToModelText: lone
// surrogates, which a tokenizer cannot encode, and separators it would drop
// become blanks); offsets do not move. `text` itself when nothing changes;
// anything but a `str` is returned unchanged, for the model to refuse.
py::object ModelText(py::handle text);
// Returns a Python `str` of the UTF-8 `utf8`; encoded surrogates (as Utf8
// writes them) come back as those surrogates. Raises UnicodeDecodeError for
// any other malformed UTF-8.
py::str ToPyStr(std::string_view utf8);

// Raises `type(message)`. Unlike a C-string message (pybind11's exception
// types), `message` may hold lone surrogates encoded as Utf8 writes them.
[[noreturn]] void RaiseWithText(py::handle type, std::string_view message);

// Converts one metadata value; throws TypeError for unsupported kinds.
analysis::MetadataValue ToMetadataValue(py::handle value);
py::object FromMetadataValue(const analysis::MetadataValue& value);

// Returns the entries of a mapping (a dict or a RecognitionMetadata); None
// gives none.
analysis::RecognitionMetadata ToMetadata(py::handle mapping);

// Returns the strings of a list of str (None gives an empty list); throws
// TypeError with `message` for any other item.
inline constexpr const char* kNotStrings = "expected a list of str";
std::vector<std::string> ToStrings(py::handle list, const char* message = kNotStrings);
// The same, with None kept as "not given".
std::optional<std::vector<std::string>> ToOptionalStrings(py::handle list,
                                                          const char* message = kNotStrings);

// Returns copies of the RecognizerResult objects of a list (None gives none).
std::vector<analysis::RecognizerResult> ToResults(py::handle list);

}  // namespace zp::python

#endif  // ZP_PYTHON_CONVERT_H_
