/* The contract between the program and a plug-in library (C, so that a
   plug-in can be written in any language with a C calling convention).

   The library exports "CreatePlugin", which returns a plug-in object with one
   reference held by the caller. Interfaces are COM-style: the first member
   of an object is its table of functions, slots 0-2 the reference counting.
   The program calls, in this order: CreatePlugin, SetHost, Execute (only when
   SetHost returned NV_OK), Release. It unloads the library only when that
   Release returned 0 and the host object's references are all given back;
   else the library stays loaded for the rest of the run.
   SetHost and Execute return NV_OK or an error code, which the program
   reports to the user. */
#ifndef NV_PLUGIN_H
#define NV_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct NvGuid
{
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} NvGuid;

#define NV_OK 0
#define NV_E_NOINTERFACE ((int32_t)0x80004002)

/* {55B0615B-C3A5-49FC-AF93-28C660FE89DC} */
#define NV_IID_INVHOST                                                                             \
  {                                                                                                \
    0x55B0615B, 0xC3A5, 0x49FC,                                                                    \
    {                                                                                              \
      0xAF, 0x93, 0x28, 0xC6, 0x60, 0xFE, 0x89, 0xDC                                               \
    }                                                                                              \
  }
/* {00000000-0000-0000-C000-000000000046} */
#define NV_IID_IUNKNOWN                                                                            \
  {                                                                                                \
    0x00000000, 0x0000, 0x0000,                                                                    \
    {                                                                                              \
      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46                                               \
    }                                                                                              \
  }

typedef struct INvHost INvHost;
typedef struct INvHostVtbl
{
  int32_t (*QueryInterface)(INvHost *Self, const NvGuid *Iid, void **Object);
  uint32_t (*AddRef)(INvHost *Self);
  uint32_t (*Release)(INvHost *Self);
} INvHostVtbl;
struct INvHost
{
  const INvHostVtbl *Vtbl;
};

typedef struct INvPlugin INvPlugin;
typedef struct INvPluginVtbl
{
  int32_t (*QueryInterface)(INvPlugin *Self, const NvGuid *Iid, void **Object);
  uint32_t (*AddRef)(INvPlugin *Self);
  uint32_t (*Release)(INvPlugin *Self);
  int32_t (*SetHost)(INvPlugin *Self, INvHost *Host);
  int32_t (*Execute)(INvPlugin *Self);
} INvPluginVtbl;
struct INvPlugin
{
  const INvPluginVtbl *Vtbl;
};

typedef INvPlugin *(*NvCreatePluginFunc)(void);

#ifdef __cplusplus
}
#endif

#endif
