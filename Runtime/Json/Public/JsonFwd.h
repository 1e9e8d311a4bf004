// Forward declarations of the Json library's types, for headers that only point to them.
#pragma once

#include "CoreTypes.h"

enum class EJson : int32;
enum class EJsonToken : int32;
enum class EJsonReadEvent : int32;
enum class EJsonReadFlags : uint32;

class FJsonValue;
class FJsonValueNull;
class FJsonValueString;
class FJsonValueNumber;
class FJsonValueNumberString;
class FJsonValueBoolean;
class FJsonValueArray;
class FJsonValueObject;
class FJsonObject;

template<class CharType> struct TPrettyJsonPrintPolicy;
template<class CharType> struct TCondensedJsonPrintPolicy;
template<class CharType, class PrintPolicy> class TJsonWriter;
template<class PrintPolicy> class TJsonStringWriter;
template<class CharType> class TJsonReader;
class FJsonStringReader;
class FJsonSerializer;
