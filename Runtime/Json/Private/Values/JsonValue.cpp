/*
 * Implements the conversions between JSON value classes and plain types. FJsonValue supplies
 * defaults that fail, and the value classes override those they can serve. The As methods call the
 * matching TryGet method and turn failure into an empty or zero result, while the base float and
 * integer overloads of TryGetNumber build on the double one. A class that overrides only the
 * double overload therefore gets the other numeric types with rounding and range checks. Arrays
 * and objects hand out pointers to their own storage instead of copies.
 */
#include "Values/JsonValue.h"

#include <cmath>
#include <limits>
#include <utility>

#include "Strings/PlatformString.h"
#include "Values/JsonObject.h"
#include "Values/JsonValueRelease.h"

namespace
{
	// The double rounded to the nearest integer, halves away from zero; fails for a NaN or a result
	// outside IntegerType's range. The lowest value and max + 1 are powers of two, so both bounds are exact
	// doubles (for 64 bits, max itself rounds up to that power).
	template<class IntegerType>
	bool TryRoundToInteger(double Number, IntegerType& OutNumber)
	{
		constexpr double Lowest = double(std::numeric_limits<IntegerType>::lowest());
		constexpr double UpperBound = double(std::numeric_limits<IntegerType>::max()) + 1.0;
		// Rounding comes before the range check, so for uint8 -0.4 becomes zero and passes, while
		// 255.5 becomes 256 and fails.
		const double Rounded = std::round(Number);
		// Written as a negated condition because every comparison with a NaN is false, which sends
		// a NaN into the failure branch.
		if (!(Rounded >= Lowest && Rounded < UpperBound))
		{
			return false;
		}
		OutNumber = IntegerType(Rounded);
		return true;
	}

	template<class IntegerType>
	bool TryGetIntegerFromDouble(const FJsonValue& Value, IntegerType& OutNumber)
	{
		double Number = 0.0;
		// OutNumber is written only when both steps succeed.
		return Value.TryGetNumber(Number) && TryRoundToInteger(Number, OutNumber);
	}
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (TryGetObject(Object))
	{
		return *Object;
	}
	// The method returns a reference, so failure needs an object that outlives the call; this one
	// empty pointer serves every failed call. Callers must check the result before using it.
	static const TSharedPtr<FJsonObject> NoObject;
	return NoObject;
}

bool FJsonValue::TryGetNumber(double&) const
{
	// Fails without touching the output. The base float and integer overloads call this one, so
	// they fail too unless a class overrides it.
	return false;
}

bool FJsonValue::TryGetNumber(float& OutNumber) const
{
	double Number = 0.0;
	if (!TryGetNumber(Number))
	{
		return false;
	}
	// Beyond the float range the result is the infinity of that sign; converting such a double to float
	// directly is not defined.
	if (std::isfinite(Number) && std::fabs(Number) > double(std::numeric_limits<float>::max()))
	{
		const float Infinity = std::numeric_limits<float>::infinity();
		OutNumber = std::signbit(Number) ? -Infinity : Infinity;
		return true;
	}
	OutNumber = float(Number);
	return true;
}

bool FJsonValue::TryGetNumber(int8& OutNumber) const
{
	return TryGetIntegerFromDouble(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(int16& OutNumber) const
{
	return TryGetIntegerFromDouble(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(int32& OutNumber) const
{
	return TryGetIntegerFromDouble(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(int64& OutNumber) const
{
	return TryGetIntegerFromDouble(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(uint8& OutNumber) const
{
	return TryGetIntegerFromDouble(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(uint16& OutNumber) const
{
	return TryGetIntegerFromDouble(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(uint32& OutNumber) const
{
	return TryGetIntegerFromDouble(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(uint64& OutNumber) const
{
	return TryGetIntegerFromDouble(*this, OutNumber);
}

bool FJsonValue::TryGetString(FString&) const
{
	return false;
}

bool FJsonValue::TryGetBool(bool&) const
{
	return false;
}

bool FJsonValue::TryGetArray(const TArray<TSharedPtr<FJsonValue>>*&) const
{
	return false;
}

bool FJsonValue::TryGetArray(TArray<TSharedPtr<FJsonValue>>*&)
{
	return false;
}

bool FJsonValue::TryGetObject(const TSharedPtr<FJsonObject>*&) const
{
	return false;
}

bool FJsonValue::TryGetObject(TSharedPtr<FJsonObject>*&)
{
	return false;
}

bool FJsonValue::PrefersTextForm() const
{
	// The serializer asks this of numbers that are not exactly FJsonValueNumber. An override
	// returning true has its text written as raw JSON, so that text must be a valid JSON number.
	return false;
}

FString FJsonValue::AsString() const
{
	FString Text;
	// The result of the call can be ignored because Text starts empty, which is the answer for a
	// value without a text form.
	TryGetString(Text);
	return Text;
}

double FJsonValue::AsNumber() const
{
	double Number = 0.0;
	TryGetNumber(Number);
	return Number;
}

bool FJsonValue::AsBool() const
{
	bool bValue = false;
	TryGetBool(bValue);
	return bValue;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
	const TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
	if (TryGetArray(Elements))
	{
		return *Elements;
	}
	// Shared by every failed call, so a failed conversion looks the same as an empty array.
	static const TArray<TSharedPtr<FJsonValue>> NoElements;
	return NoElements;
}

bool FJsonValueString::TryGetNumber(double& OutNumber) const
{
	// Text that is not numeric is refused here, before OutNumber is written.
	if (!Value.IsNumeric())
	{
		return false;
	}
	OutNumber = FGenericWidePlatformString::Atod(Value.GetChars());
	return true;
}

bool FJsonValueString::TryGetNumber(int32& OutNumber) const
{
	OutNumber = FGenericWidePlatformString::Strtoi(Value.GetChars(), nullptr, 10);
	return true;
}

bool FJsonValueString::TryGetNumber(int64& OutNumber) const
{
	// Parsing the digits directly avoids the base class's detour through double, which is exact
	// only up to 2^53: 9007199254740993 would come back as 9007199254740992.
	OutNumber = FGenericWidePlatformString::Strtoi64(Value.GetChars(), nullptr, 10);
	return true;
}

bool FJsonValueString::TryGetNumber(uint32& OutNumber) const
{
	// Parsed in 64 bits because the upper half of the uint32 range, such as 4294967295, does not
	// fit a signed 32-bit integer.
	OutNumber = uint32(FGenericWidePlatformString::Strtoi64(Value.GetChars(), nullptr, 10));
	return true;
}

bool FJsonValueString::TryGetNumber(uint64& OutNumber) const
{
	OutNumber = FGenericWidePlatformString::Strtoui64(Value.GetChars(), nullptr, 0);
	return true;
}

bool FJsonValueString::TryGetString(FString& OutString) const
{
	OutString = Value;
	return true;
}

bool FJsonValueString::TryGetBool(bool& OutBool) const
{
	OutBool = Value.ToBool();
	return true;
}

FString FJsonValueString::GetTypeName() const
{
	return FString(u"String");
}

bool FJsonValueNumber::TryGetNumber(double& OutNumber) const
{
	OutNumber = Value;
	return true;
}

bool FJsonValueNumber::TryGetString(FString& OutString) const
{
	OutString = FString::SanitizeFloat(Value, 0);
	return true;
}

bool FJsonValueNumber::TryGetBool(bool& OutBool) const
{
	// Zero of either sign is false; any other number, a NaN included, is true.
	OutBool = Value != 0.0;
	return true;
}

FString FJsonValueNumber::GetTypeName() const
{
	return FString(u"Number");
}

bool FJsonValueBoolean::TryGetNumber(double& OutNumber) const
{
	// The base integer and float overloads reach this through the double one, so true also reads
	// as 1 in those types.
	OutNumber = Value ? 1.0 : 0.0;
	return true;
}

bool FJsonValueBoolean::TryGetString(FString& OutString) const
{
	OutString = FString(Value ? u"true" : u"false");
	return true;
}

bool FJsonValueBoolean::TryGetBool(bool& OutBool) const
{
	OutBool = Value;
	return true;
}

FString FJsonValueBoolean::GetTypeName() const
{
	return FString(u"Boolean");
}

FJsonValueArray::~FJsonValueArray()
{
	// Runs before the Value member is destroyed, while its elements are still there to release.
	FJsonValueRelease::ReleaseElements(Value);
}

bool FJsonValueArray::TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
	OutArray = &Value;
	return true;
}

bool FJsonValueArray::TryGetArray(TArray<TSharedPtr<FJsonValue>>*& OutArray)
{
	// Gives the caller the list itself to change in place. The serializer's walk holds raw
	// pointers into this storage, so the list must not be resized during a write.
	OutArray = &Value;
	return true;
}

FString FJsonValueArray::GetTypeName() const
{
	return FString(u"Array");
}

bool FJsonValueObject::TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const
{
	// Succeeds even when the pointer held is empty, so callers must still check the object itself,
	// as the serializer does.
	OutObject = &Value;
	return true;
}

bool FJsonValueObject::TryGetObject(TSharedPtr<FJsonObject>*& OutObject)
{
	// The caller receives the pointer itself and can make this value hold another object.
	OutObject = &Value;
	return true;
}

FString FJsonValueObject::GetTypeName() const
{
	return FString(u"Object");
}

FString FJsonValueNull::GetTypeName() const
{
	return FString(u"Null");
}
