// The JSON value model: the abstract FJsonValue and its seven concrete classes, one per kind of value
// (a number has two: a double, or the text it was read from).
//
// Values are created with MakeShared (the value and its reference counts in one allocation), held by
// TSharedPtr/TSharedRef with thread-safe counts, and never changed after construction. Arrays and
// objects hold their children by shared pointer, so copying an element list shares the elements.
// Releasing the last reference to a document of any depth does not recurse: array and object
// destructors take over their uniquely owned descendants and release them one by one.
//
// Conversions (TryGet...) never log: they return false and leave their output unchanged when they do not
// apply, except the two rules of FJsonValueNumberString, which leave 0 in it.
#pragma once

#include <utility>

#include "Containers/Array.h"
#include "JsonExport.h"
#include "JsonFwd.h"
#include "Ownership/SharedPointer.h"
#include "Strings/String.h"
#include "Values/JsonTypes.h"

class OSTRELLE_JSON_EXPORT FJsonValue
{
public:
	// The object of an object value; an empty pointer for every other value.
	virtual const TSharedPtr<FJsonObject>& AsObject() const;

	// The base versions of the widths a class does not convert itself go through the double conversion:
	// a float is the nearest float (infinite beyond the float range); an integer is the double rounded to
	// the nearest integer, halves away from zero, and the conversion fails for a NaN or a result outside
	// the integer type's range.
	virtual bool TryGetNumber(double& OutNumber) const;
	virtual bool TryGetNumber(float& OutNumber) const;
	virtual bool TryGetNumber(int8& OutNumber) const;
	virtual bool TryGetNumber(int16& OutNumber) const;
	virtual bool TryGetNumber(int32& OutNumber) const;
	virtual bool TryGetNumber(int64& OutNumber) const;
	virtual bool TryGetNumber(uint8& OutNumber) const;
	virtual bool TryGetNumber(uint16& OutNumber) const;
	virtual bool TryGetNumber(uint32& OutNumber) const;
	virtual bool TryGetNumber(uint64& OutNumber) const;

	virtual bool TryGetString(FString& OutString) const;
	virtual bool TryGetBool(bool& OutBool) const;

	// Pointers into the value, valid as long as the value lives.
	virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const;
	virtual bool TryGetArray(TArray<TSharedPtr<FJsonValue>>*& OutArray);
	virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const;
	virtual bool TryGetObject(TSharedPtr<FJsonObject>*& OutObject);

	// True when the serializer should copy the value's text instead of formatting a double.
	virtual bool PrefersTextForm() const;

	virtual ~FJsonValue() = default;

	// The class's kind name ("String", "NumberString", ...), for messages that name a value.
	virtual FString GetTypeName() const = 0;

	// The accessors answer what the matching TryGet conversion gives; where it fails they return the
	// empty string, 0.0, false and an empty element list, and never report it.
	FString AsString() const;
	double AsNumber() const;
	bool AsBool() const;
	const TArray<TSharedPtr<FJsonValue>>& AsArray() const;

	const EJson Type;

protected:
	explicit FJsonValue(EJson InType)
		: Type(InType)
	{
	}
};

class OSTRELLE_JSON_EXPORT FJsonValueString : public FJsonValue
{
public:
	explicit FJsonValueString(const FString& InValue)
		: FJsonValue(EJson::String)
		, Value(InValue)
	{
	}
	explicit FJsonValueString(FString&& InValue)
		: FJsonValue(EJson::String)
		, Value(std::move(InValue))
	{
	}

	using FJsonValue::TryGetNumber;
	// A numeric text (FString::IsNumeric) gives its double; any other text fails.
	bool TryGetNumber(double& OutNumber) const override;
	// The integer conversions never fail: a text without leading digits gives 0, and there is no range
	// check (int32: Strtoi; int64: Strtoi64; uint32: the low 32 bits of Strtoi64; all in radix 10;
	// uint64: Strtoui64 with the prefix choosing the radix).
	bool TryGetNumber(int32& OutNumber) const override;
	bool TryGetNumber(int64& OutNumber) const override;
	bool TryGetNumber(uint32& OutNumber) const override;
	bool TryGetNumber(uint64& OutNumber) const override;
	bool TryGetString(FString& OutString) const override;
	// FString::ToBool of the text.
	bool TryGetBool(bool& OutBool) const override;
	FString GetTypeName() const override;

protected:
	FString Value;
	friend class FJsonSerializer;
};

class OSTRELLE_JSON_EXPORT FJsonValueNumber : public FJsonValue
{
public:
	explicit FJsonValueNumber(double InValue)
		: FJsonValue(EJson::Number)
		, Value(InValue)
	{
	}

	using FJsonValue::TryGetNumber;
	bool TryGetNumber(double& OutNumber) const override;
	// FString::SanitizeFloat(Value, 0).
	bool TryGetString(FString& OutString) const override;
	// Any value but zero is true; a NaN is true.
	bool TryGetBool(bool& OutBool) const override;
	FString GetTypeName() const override;

protected:
	double Value;
	friend class FJsonSerializer;
};

// A number kept as the text it was read from. Its kind is Number; the serializer writes the text as it
// stands. The conversions parse the text in place without allocating.
class OSTRELLE_JSON_EXPORT FJsonValueNumberString : public FJsonValue
{
public:
	explicit FJsonValueNumberString(const FString& InValue)
		: FJsonValue(EJson::Number)
		, Value(InValue)
	{
	}
	explicit FJsonValueNumberString(FString&& InValue)
		: FJsonValue(EJson::Number)
		, Value(std::move(InValue))
	{
	}

	// The real conversions leave the parsed value in the output and succeed when it is not zero or when
	// the text really spells zero. The integer conversions keep the low bits that fit, without a range
	// check, and likewise succeed when the result is not zero or the text starts with a 0. An empty text
	// gives 0 and false.
	bool TryGetNumber(double& OutNumber) const override;
	bool TryGetNumber(float& OutNumber) const override;
	bool TryGetNumber(int8& OutNumber) const override;
	bool TryGetNumber(int16& OutNumber) const override;
	bool TryGetNumber(int32& OutNumber) const override;
	bool TryGetNumber(int64& OutNumber) const override;
	bool TryGetNumber(uint8& OutNumber) const override;
	bool TryGetNumber(uint16& OutNumber) const override;
	bool TryGetNumber(uint32& OutNumber) const override;
	bool TryGetNumber(uint64& OutNumber) const override;
	bool TryGetString(FString& OutString) const override;
	bool TryGetBool(bool& OutBool) const override;
	bool PrefersTextForm() const override;
	FString GetTypeName() const override;

protected:
	FString Value;
	friend class FJsonSerializer;
};

class OSTRELLE_JSON_EXPORT FJsonValueBoolean : public FJsonValue
{
public:
	explicit FJsonValueBoolean(bool InValue)
		: FJsonValue(EJson::Boolean)
		, Value(InValue)
	{
	}

	using FJsonValue::TryGetNumber;
	// 1.0 for true, 0.0 for false.
	bool TryGetNumber(double& OutNumber) const override;
	// "true" or "false".
	bool TryGetString(FString& OutString) const override;
	bool TryGetBool(bool& OutBool) const override;
	FString GetTypeName() const override;

protected:
	bool Value;
	friend class FJsonSerializer;
};

class OSTRELLE_JSON_EXPORT FJsonValueArray : public FJsonValue
{
public:
	explicit FJsonValueArray(const TArray<TSharedPtr<FJsonValue>>& InValue)
		: FJsonValue(EJson::Array)
		, Value(InValue)
	{
	}
	explicit FJsonValueArray(TArray<TSharedPtr<FJsonValue>>&& InValue)
		: FJsonValue(EJson::Array)
		, Value(std::move(InValue))
	{
	}
	~FJsonValueArray() override;

	bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override;
	bool TryGetArray(TArray<TSharedPtr<FJsonValue>>*& OutArray) override;
	FString GetTypeName() const override;

protected:
	TArray<TSharedPtr<FJsonValue>> Value;
	friend class FJsonSerializer;
};

class OSTRELLE_JSON_EXPORT FJsonValueObject : public FJsonValue
{
public:
	explicit FJsonValueObject(const TSharedPtr<FJsonObject>& InValue)
		: FJsonValue(EJson::Object)
		, Value(InValue)
	{
	}
	explicit FJsonValueObject(TSharedPtr<FJsonObject>&& InValue)
		: FJsonValue(EJson::Object)
		, Value(std::move(InValue))
	{
	}

	bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const override;
	bool TryGetObject(TSharedPtr<FJsonObject>*& OutObject) override;
	FString GetTypeName() const override;

protected:
	TSharedPtr<FJsonObject> Value;
	friend class FJsonSerializer;
};

class OSTRELLE_JSON_EXPORT FJsonValueNull : public FJsonValue
{
public:
	FJsonValueNull()
		: FJsonValue(EJson::Null)
	{
	}

	FString GetTypeName() const override;
};
