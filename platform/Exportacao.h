// Export and calling-convention macros shared by nhost and the plug-in module.
#pragma once

// The standard system calling convention of 32-bit Windows; elsewhere there is only one.
#if defined(_WIN32) && !defined(_WIN64)
#define NRW_STDCALL __stdcall
#else
#define NRW_STDCALL
#endif

// NHOST_API marks what nhost exports to hosts and plug-ins; the rest of nhost stays hidden.
#if defined(_WIN32)
#if defined(NHOST_BUILDING)
#define NHOST_API __declspec(dllexport)
#else
#define NHOST_API __declspec(dllimport)
#endif
#else
#define NHOST_API __attribute__((visibility("default")))
#endif

// NRW_EXPORT marks the module's own exported functions (always extern "C").
#if defined(_WIN32)
#define NRW_EXPORT __declspec(dllexport)
#else
#define NRW_EXPORT __attribute__((visibility("default")))
#endif
