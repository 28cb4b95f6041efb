// The one owner of PCRE2's handles (compiled code, match data, contexts, JIT
// stacks), for every expression of the core. The handle types are PCRE2's
// own, declared here without its header so that users of compiled
// expressions need not see it.
#ifndef ZP_CORE_REGEX_PCRE2_HANDLE_H_
#define ZP_CORE_REGEX_PCRE2_HANDLE_H_

#include <memory>

// PCRE2's handle types of its 32-bit library.
struct pcre2_real_code_32;
struct pcre2_real_match_data_32;
struct pcre2_real_compile_context_32;
struct pcre2_real_match_context_32;
struct pcre2_real_jit_stack_32;

namespace zp::regex {

namespace internal {
// Frees each handle with the function PCRE2 pairs with its type.
struct Pcre2Free {
  void operator()(pcre2_real_code_32* handle) const;
  void operator()(pcre2_real_match_data_32* handle) const;
  void operator()(pcre2_real_compile_context_32* handle) const;
  void operator()(pcre2_real_match_context_32* handle) const;
  void operator()(pcre2_real_jit_stack_32* handle) const;
};
}  // namespace internal

// The sole owner of one PCRE2 handle, or of none; it moves but never copies.
template <typename Handle>
using Pcre2Handle = std::unique_ptr<Handle, internal::Pcre2Free>;

}  // namespace zp::regex

#endif  // ZP_CORE_REGEX_PCRE2_HANDLE_H_
