// Forward declarations of the Core containers and the index sentinel they share. Include this where a
// container is only named (a member pointer, a parameter by reference); include the container's own
// header to use it.
#pragma once

#include "CoreTypes.h"

// The index that Find-style operations return when nothing was found.
inline constexpr int32 INDEX_NONE = -1;

template<class K> struct TDefaultKeyTraits;
template<class T> class TArray;
template<class T> class TSparseArray;
template<class T, class KeyTraits = TDefaultKeyTraits<T>> class TSet;
template<class K, class V> struct TPair;
template<class K, class V, class KeyTraits = TDefaultKeyTraits<K>> class TMap;
