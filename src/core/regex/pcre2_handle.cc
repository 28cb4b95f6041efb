/*
 * Defines each Pcre2Free overload by forwarding to the PCRE2 free function for its type; the width
 * is set to 32 before the header so these names resolve to the declared 32-bit types.
 */
#include "regex/pcre2_handle.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

namespace zp::regex::internal {

void Pcre2Free::operator()(pcre2_code* handle) const { pcre2_code_free(handle); }
void Pcre2Free::operator()(pcre2_match_data* handle) const { pcre2_match_data_free(handle); }
void Pcre2Free::operator()(pcre2_compile_context* handle) const {
  pcre2_compile_context_free(handle);
}
void Pcre2Free::operator()(pcre2_match_context* handle) const { pcre2_match_context_free(handle); }
void Pcre2Free::operator()(pcre2_jit_stack* handle) const { pcre2_jit_stack_free(handle); }

}  // namespace zp::regex::internal
