/* motionhost: export macro shared by every public header. */
#ifndef MOTIONHOST_EXPORT_H
#define MOTIONHOST_EXPORT_H

#include <stdint.h>

#ifdef __cplusplus
#define MH_EXTERN_C extern "C"
#else
#define MH_EXTERN_C
#endif

/* Building the library: the functions are exported. On Windows a user's program imports them
   from motionhost.dll (through libmotionhost.dll.a, or an import library made from
   motionhost.def). */
#if defined(MOTIONHOST_BUILDING)
#if defined(_WIN32)
#define MH_API MH_EXTERN_C __declspec(dllexport)
#else
#define MH_API MH_EXTERN_C __attribute__((visibility("default")))
#endif
#elif defined(_WIN32)
#define MH_API MH_EXTERN_C __declspec(dllimport)
#else
#define MH_API MH_EXTERN_C
#endif

#endif
