/*
 * Calls a function in an outside library that is loaded for just that one call. The name is copied
 * under its mutex, the library loaded, the entry point looked up and called, and the library
 * released again on both paths that follow a successful load. A missing library or entry point
 * gives an empty optional, which cannot be confused with a number the function returned.
 */
#include "platform/spline_library.h"

#include <mutex>
#include <string>

#include "platform/dynload.h"

namespace mh::platform {
namespace {

constexpr char kDefaultName[] = "bspline_dll.dll";
constexpr char kEntryPoint[] = "bspline_calc";

std::mutex g_name_mutex;
std::string g_name = kDefaultName;

std::string library_name() {
    std::lock_guard lock(g_name_mutex);
    return g_name;
}

}  // namespace

std::optional<int32_t> spline_calc(const SplineInput& in, SplineMode mode, SplineResult& out, double* const curve[3]) {
    void* library = load_library(library_name());
    if (library == nullptr) return std::nullopt;
    const auto entry = reinterpret_cast<mh_bspline_calc_fn>(find_symbol(library, kEntryPoint));
    if (entry == nullptr) {
        unload_library(library);
        return std::nullopt;
    }
    // Curve buffers are passed only when the mode asks for them and the caller gave an array.
    const bool with_curve = mode == SplineMode::kCurve && curve != nullptr;
    const int32_t result = entry(in.count, in.x, in.y, in.z, in.smooth_para, &out.n, out.a, out.b, out.c, out.d,
                                 &out.v1, &out.v2, static_cast<uint16_t>(mode), with_curve ? curve[0] : nullptr,
                                 with_curve ? curve[1] : nullptr, with_curve ? curve[2] : nullptr);
    unload_library(library);
    return result;
}

void set_spline_library_name(std::string_view name) {
    std::lock_guard lock(g_name_mutex);
    g_name = name.empty() ? std::string(kDefaultName) : std::string(name);
}

}  // namespace mh::platform
