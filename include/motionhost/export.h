/* motionhost: export macro shared by every public header. */
#ifndef MOTIONHOST_EXPORT_H
#define MOTIONHOST_EXPORT_H

#include <stdint.h>

#ifdef __cplusplus
#define MH_EXTERN_C extern "C"
#else
#define MH_EXTERN_C
#endif

#if defined(MOTIONHOST_BUILDING)
#define MH_API MH_EXTERN_C __attribute__((visibility("default")))
#else
#define MH_API MH_EXTERN_C
#endif

#endif
