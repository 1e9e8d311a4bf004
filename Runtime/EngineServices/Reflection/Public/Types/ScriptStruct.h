// UScriptStruct: the descriptor of a reflected C++ struct, with its native struct operations.
//
// Native struct operations (UScriptStruct::ICppStructOps) construct, destroy, copy and compare values
// of the C++ type at addresses the reflection system manages, and may provide the type's own text
// export and import and other steps. Which of them a type provides is announced as capabilities; the
// reflection system calls only what is announced. UScriptStruct::TCppStructOps<T> makes the operations
// of a C++ type from TStructOpsTraits<T>, whose defaults detect the members a type declares:
//   bool ExportTextItem(FString& Out, const T& Default, UObject* Owner, int32 PortFlags, UObject* ExportScope) const
//   bool ImportTextItem(const char16_t*& Cursor, int32 PortFlags, UObject* Owner, FOutputDevice* ErrorDevice)
//   void PostSerialize(const FArchive& Archive)
//   bool Serialize(FArchive& Archive)
//   void PostScriptConstruct()
//   bool Identical(const T* Other, uint32 PortFlags) const, else operator==
//   uint32 GetTypeHash(const T&) (found by argument-dependent lookup)
//   bool FindInnerPropertyInstance(FName Name, const FProperty*& OutProperty, const void*& OutData) const
//   void GetPreloadDependencies(TArray<UObject*>& OutDependencies)
// Detection sees every conversion a type allows: a type with an implicit conversion to bool compares
// and hashes as that bool, so a type that converts to bool makes the conversion explicit.
// A type changes a default by specialising TStructOpsTraits<T>, deriving from TStructOpsTraitsDefaults<T>
// and redeclaring the member (for example `static constexpr bool WithZeroConstructor = true;` for a type
// whose all-zero bytes are its default value). The operations that need services this layer does not
// carry (structured archives, reference collection, property tags, network state) are never detected;
// a type that provides one says so in its traits.
#pragma once

#include <concepts>
#include <new>
#include <type_traits>

#include "Diagnostics/Assertion.h"
#include "Memory/Memory.h"
#include "Types/Struct.h"

class FArchive;
class FOutputDevice;
// Services of the engine that this layer names but does not carry; the struct operations that take
// them exist so that every operations object has the same shape.
class FStructuredArchive;
class FReferenceCollector;
class FPropertyTag;
class FNetDeltaSerializeState;

enum class EStructOpsCapabilities : uint32
{
	None = 0,
	// A value made of zero bytes is the default value; Construct zero-fills.
	ZeroConstructor = 0x1,
	// Destruct does nothing.
	NoDestructor = 0x2,
	// Copy assigns values.
	Copy = 0x4,
	// Values copy and compare as bytes and need no destruction.
	PlainOldData = 0x8,
	Identical = 0x10,
	ExportTextItem = 0x20,
	ImportTextItem = 0x40,
	PostSerialize = 0x80,
	Serializer = 0x100,
	PostScriptConstruct = 0x200,
	GetTypeHash = 0x400,
	FindInnerPropertyInstance = 0x800,
	StructuredSerializer = 0x1000,
	NetSerializer = 0x2000,
	NetDeltaSerializer = 0x4000,
	AddStructReferencedObjects = 0x8000,
	SerializeFromMismatchedTag = 0x10000,
	StructuredSerializeFromMismatchedTag = 0x20000,
};
template<>
inline constexpr bool bEnableFlagOperators<EStructOpsCapabilities> = true;

template<class T>
struct TStructOpsTraitsDefaults
{
	static constexpr bool WithZeroConstructor = false;
	static constexpr bool WithNoDestructor = std::is_trivially_destructible_v<T>;
	static constexpr bool WithCopy = std::is_copy_assignable_v<T>;
	static constexpr bool WithIdentical = requires(const T& A, const T* B, uint32 PortFlags) {
		{ A.Identical(B, PortFlags) } -> std::convertible_to<bool>;
	};
	static constexpr bool WithIdenticalViaEquality = requires(const T& A, const T& B) {
		{ A == B } -> std::convertible_to<bool>;
	};
	static constexpr bool WithExportTextItem = requires(const T& Value, FString& Out, UObject* Owner, int32 PortFlags) {
		{ Value.ExportTextItem(Out, Value, Owner, PortFlags, Owner) } -> std::convertible_to<bool>;
	};
	static constexpr bool WithImportTextItem = requires(T& Value, const char16_t*& Cursor, int32 PortFlags, UObject* Owner, FOutputDevice* ErrorDevice) {
		{ Value.ImportTextItem(Cursor, PortFlags, Owner, ErrorDevice) } -> std::convertible_to<bool>;
	};
	static constexpr bool WithPostSerialize = requires(T& Value, const FArchive& Archive) { Value.PostSerialize(Archive); };
	static constexpr bool WithSerializer = requires(T& Value, FArchive& Archive) {
		{ Value.Serialize(Archive) } -> std::convertible_to<bool>;
	};
	static constexpr bool WithPostScriptConstruct = requires(T& Value) { Value.PostScriptConstruct(); };
	static constexpr bool WithGetTypeHash = requires(const T& Value) {
		{ GetTypeHash(Value) } -> std::convertible_to<uint32>;
	};
	static constexpr bool WithFindInnerPropertyInstance = requires(const T& Value, FName Name, const FProperty*& OutProperty, const void*& OutData) {
		{ Value.FindInnerPropertyInstance(Name, OutProperty, OutData) } -> std::convertible_to<bool>;
	};
	static constexpr bool WithGetPreloadDependencies = requires(T& Value, TArray<UObject*>& OutDependencies) {
		Value.GetPreloadDependencies(OutDependencies);
	};
	static constexpr bool WithStructuredSerializer = false;
	static constexpr bool WithNetSerializer = false;
	static constexpr bool WithNetDeltaSerializer = false;
	static constexpr bool WithAddStructReferencedObjects = false;
	static constexpr bool WithSerializeFromMismatchedTag = false;
	static constexpr bool WithStructuredSerializeFromMismatchedTag = false;
};

template<class T>
struct TStructOpsTraits : TStructOpsTraitsDefaults<T>
{
};

class OSTRELLE_REFLECTION_EXPORT UScriptStruct : public UStruct
{
public:
	class OSTRELLE_REFLECTION_EXPORT ICppStructOps
	{
	public:
		ICppStructOps(int32 InSize, int32 InAlignment, EStructOpsCapabilities InCapabilities)
			: Size(InSize)
			, Alignment(InAlignment)
			, Capabilities(InCapabilities)
		{
		}
		ICppStructOps(const ICppStructOps&) = delete;
		ICppStructOps& operator=(const ICppStructOps&) = delete;
		virtual ~ICppStructOps();

		int32 GetSize() const { return Size; }
		int32 GetAlignment() const { return Alignment; }
		EStructOpsCapabilities GetCapabilities() const { return Capabilities; }
		bool HasCapability(EStructOpsCapabilities Capability) const { return EnumHasAnyFlags(Capabilities, Capability); }
		bool HasZeroConstructor() const { return HasCapability(EStructOpsCapabilities::ZeroConstructor); }
		bool HasDestructor() const { return !HasCapability(EStructOpsCapabilities::NoDestructor); }
		bool HasCopy() const { return HasCapability(EStructOpsCapabilities::Copy); }
		bool IsPlainOldData() const { return HasCapability(EStructOpsCapabilities::PlainOldData); }
		bool HasIdentical() const { return HasCapability(EStructOpsCapabilities::Identical); }
		bool HasExportTextItem() const { return HasCapability(EStructOpsCapabilities::ExportTextItem); }
		bool HasImportTextItem() const { return HasCapability(EStructOpsCapabilities::ImportTextItem); }
		bool HasPostSerialize() const { return HasCapability(EStructOpsCapabilities::PostSerialize); }
		bool HasSerializer() const { return HasCapability(EStructOpsCapabilities::Serializer); }
		bool HasPostScriptConstruct() const { return HasCapability(EStructOpsCapabilities::PostScriptConstruct); }
		bool HasGetTypeHash() const { return HasCapability(EStructOpsCapabilities::GetTypeHash); }
		bool HasFindInnerPropertyInstance() const { return HasCapability(EStructOpsCapabilities::FindInnerPropertyInstance); }
		bool HasStructuredSerializer() const { return HasCapability(EStructOpsCapabilities::StructuredSerializer); }
		bool HasNetSerializer() const { return HasCapability(EStructOpsCapabilities::NetSerializer); }
		bool HasNetDeltaSerializer() const { return HasCapability(EStructOpsCapabilities::NetDeltaSerializer); }
		bool HasAddStructReferencedObjects() const { return HasCapability(EStructOpsCapabilities::AddStructReferencedObjects); }
		bool HasSerializeFromMismatchedTag() const { return HasCapability(EStructOpsCapabilities::SerializeFromMismatchedTag); }
		bool HasStructuredSerializeFromMismatchedTag() const { return HasCapability(EStructOpsCapabilities::StructuredSerializeFromMismatchedTag); }

		// Property flags the type implies for every member of its type (none unless a type says so).
		virtual EPropertyFlags GetComputedPropertyFlags() const { return EPropertyFlags::None; }

		// Constructs a default value in raw memory at Dest.
		virtual void Construct(void* Dest) = 0;
		// As Construct; the variant test fixtures use.
		virtual void ConstructForTests(void* Dest) = 0;
		virtual void Destruct(void* Dest) = 0;
		// Assigns Count consecutive values; false when the type cannot be copied.
		virtual bool Copy(void* Dest, const void* Source, int32 Count) = 0;
		// False when the type has no comparison; otherwise true, with the outcome in bOutResult.
		virtual bool Identical(const void* A, const void* B, uint32 PortFlags, bool& bOutResult) = 0;
		// Appends the value's text to ValueText. Default may be null.
		virtual bool ExportTextItem(FString& ValueText, const void* Value, const void* Default, UObject* Owner, int32 PortFlags,
			UObject* ExportScope) = 0;
		// Reads a value from the text at Buffer and moves Buffer past what it read; false on failure.
		virtual bool ImportTextItem(const char16_t*& Buffer, void* Data, int32 PortFlags, UObject* Owner, FOutputDevice* ErrorDevice) = 0;
		virtual void PostSerialize(const FArchive& Archive, void* Data) = 0;
		virtual bool Serialize(FArchive& Archive, void* Data) = 0;
		virtual void PostScriptConstruct(void* Data) = 0;
		virtual bool Serialize(FStructuredArchive& Slot, void* Data) = 0;
		// 0 when the type has no hash of its own.
		virtual uint32 GetStructTypeHash(const void* Data) = 0;
		virtual bool FindInnerPropertyInstance(FName PropertyName, const void* Data, const FProperty*& OutProperty, const void*& OutData) = 0;
		// False when the type has no network form; otherwise the result, with bOutSuccess telling
		// whether the data was complete.
		virtual bool NetSerialize(FArchive& Archive, bool& bOutSuccess, void* Data) = 0;
		virtual bool NetDeltaSerialize(FNetDeltaSerializeState& DeltaState, void* Data) = 0;
		// Appends the objects a value needs loaded before it; nothing for a type without such needs.
		virtual void GetPreloadDependencies(void* Data, TArray<UObject*>& OutDependencies) = 0;
		// Reports the objects a value refers to; a function that does nothing for a type that refers
		// to none.
		using FAddStructReferencedObjectsFunction = void (*)(void* Data, FReferenceCollector& Collector);
		virtual FAddStructReferencedObjectsFunction AddStructReferencedObjects() = 0;
		// Reads a value saved as another type, as Tag describes; false when the type cannot.
		virtual bool SerializeFromMismatchedTag(const FPropertyTag& Tag, FArchive& Archive, void* Data) = 0;
		virtual bool StructuredSerializeFromMismatchedTag(const FPropertyTag& Tag, FStructuredArchive& Slot, void* Data) = 0;

	private:
		int32 Size;
		int32 Alignment;
		EStructOpsCapabilities Capabilities;
	};

	// The operations of C++ type T, per TStructOpsTraits<T>. An operation T does not provide is never
	// announced; calling it anyway is a broken precondition, reported with the trait's name (for example
	// "TTraits::WithSerializer"), except that the network operations answer false, preload dependencies
	// add nothing and the type hash is 0.
	template<class T>
	class TCppStructOps final : public ICppStructOps
	{
	public:
		using TTraits = TStructOpsTraits<T>;

		TCppStructOps()
			: ICppStructOps(static_cast<int32>(sizeof(T)), static_cast<int32>(alignof(T)), ComputeCapabilities())
		{
		}

		static constexpr EStructOpsCapabilities ComputeCapabilities()
		{
			using E = EStructOpsCapabilities;
			E Result = E::None;
			Result |= TTraits::WithZeroConstructor ? E::ZeroConstructor : E::None;
			Result |= TTraits::WithNoDestructor ? E::NoDestructor : E::None;
			Result |= TTraits::WithCopy ? E::Copy : E::None;
			Result |= std::is_trivially_copyable_v<T> && TTraits::WithNoDestructor ? E::PlainOldData : E::None;
			Result |= TTraits::WithIdentical || TTraits::WithIdenticalViaEquality ? E::Identical : E::None;
			Result |= TTraits::WithExportTextItem ? E::ExportTextItem : E::None;
			Result |= TTraits::WithImportTextItem ? E::ImportTextItem : E::None;
			Result |= TTraits::WithPostSerialize ? E::PostSerialize : E::None;
			Result |= TTraits::WithSerializer ? E::Serializer : E::None;
			Result |= TTraits::WithPostScriptConstruct ? E::PostScriptConstruct : E::None;
			Result |= TTraits::WithGetTypeHash ? E::GetTypeHash : E::None;
			Result |= TTraits::WithFindInnerPropertyInstance ? E::FindInnerPropertyInstance : E::None;
			Result |= TTraits::WithStructuredSerializer ? E::StructuredSerializer : E::None;
			Result |= TTraits::WithNetSerializer ? E::NetSerializer : E::None;
			Result |= TTraits::WithNetDeltaSerializer ? E::NetDeltaSerializer : E::None;
			Result |= TTraits::WithAddStructReferencedObjects ? E::AddStructReferencedObjects : E::None;
			Result |= TTraits::WithSerializeFromMismatchedTag ? E::SerializeFromMismatchedTag : E::None;
			Result |= TTraits::WithStructuredSerializeFromMismatchedTag ? E::StructuredSerializeFromMismatchedTag : E::None;
			return Result;
		}

		void Construct(void* Dest) override
		{
			if constexpr (TTraits::WithZeroConstructor)
			{
				FMemory::Memzero(Dest, sizeof(T));
			}
			else
			{
				::new (Dest) T();
			}
		}

		void ConstructForTests(void* Dest) override { Construct(Dest); }

		void Destruct(void* Dest) override
		{
			if constexpr (!TTraits::WithNoDestructor)
			{
				static_cast<T*>(Dest)->~T();
			}
		}

		bool Copy(void* Dest, const void* Source, int32 Count) override
		{
			if constexpr (TTraits::WithCopy)
			{
				T* DestValues = static_cast<T*>(Dest);
				const T* SourceValues = static_cast<const T*>(Source);
				for (int32 Index = 0; Index < Count; ++Index)
				{
					DestValues[Index] = SourceValues[Index];
				}
				return true;
			}
			else
			{
				return false;
			}
		}

		bool Identical(const void* A, const void* B, uint32 PortFlags, bool& bOutResult) override
		{
			if constexpr (TTraits::WithIdentical)
			{
				bOutResult = static_cast<const T*>(A)->Identical(static_cast<const T*>(B), PortFlags);
				return true;
			}
			else if constexpr (TTraits::WithIdenticalViaEquality)
			{
				bOutResult = *static_cast<const T*>(A) == *static_cast<const T*>(B);
				return true;
			}
			else
			{
				// Parenthesised, so that the report names the whole condition.
				OSTRELLE_CHECK((TTraits::WithIdentical || TTraits::WithIdenticalViaEquality));
				bOutResult = false;
				return false;
			}
		}

		bool ExportTextItem(FString& ValueText, const void* Value, const void* Default, UObject* Owner, int32 PortFlags, UObject* ExportScope) override
		{
			if constexpr (TTraits::WithExportTextItem)
			{
				// A type's export may replace what its string held; it writes into a string of its own
				// unless ValueText is still empty.
				if (!ValueText.IsEmpty())
				{
					FString Text;
					const bool bExported = ExportTextItem(Text, Value, Default, Owner, PortFlags, ExportScope);
					ValueText.Append(Text);
					return bExported;
				}
				if (Default != nullptr)
				{
					return static_cast<const T*>(Value)->ExportTextItem(ValueText, *static_cast<const T*>(Default), Owner, PortFlags, ExportScope);
				}
				// The type's export expects a default; a default-constructed one stands in for the call.
				const T DefaultValue{};
				return static_cast<const T*>(Value)->ExportTextItem(ValueText, DefaultValue, Owner, PortFlags, ExportScope);
			}
			else
			{
				OSTRELLE_CHECK(TTraits::WithExportTextItem);
				return false;
			}
		}

		bool ImportTextItem(const char16_t*& Buffer, void* Data, int32 PortFlags, UObject* Owner, FOutputDevice* ErrorDevice) override
		{
			if constexpr (TTraits::WithImportTextItem)
			{
				return static_cast<T*>(Data)->ImportTextItem(Buffer, PortFlags, Owner, ErrorDevice);
			}
			else
			{
				OSTRELLE_CHECK(TTraits::WithImportTextItem);
				return false;
			}
		}

		void PostSerialize(const FArchive& Archive, void* Data) override
		{
			if constexpr (TTraits::WithPostSerialize)
			{
				static_cast<T*>(Data)->PostSerialize(Archive);
			}
			else
			{
				OSTRELLE_CHECK(TTraits::WithPostSerialize);
			}
		}

		bool Serialize(FArchive& Archive, void* Data) override
		{
			if constexpr (TTraits::WithSerializer)
			{
				return static_cast<T*>(Data)->Serialize(Archive);
			}
			else
			{
				OSTRELLE_CHECK(TTraits::WithSerializer);
				return false;
			}
		}

		void PostScriptConstruct(void* Data) override
		{
			if constexpr (TTraits::WithPostScriptConstruct)
			{
				static_cast<T*>(Data)->PostScriptConstruct();
			}
			else
			{
				OSTRELLE_CHECK(TTraits::WithPostScriptConstruct);
			}
		}

		bool Serialize(FStructuredArchive& Slot, void* Data) override
		{
			if constexpr (TTraits::WithStructuredSerializer)
			{
				return static_cast<T*>(Data)->Serialize(Slot);
			}
			else
			{
				OSTRELLE_CHECK(TTraits::WithStructuredSerializer);
				return false;
			}
		}

		uint32 GetStructTypeHash(const void* Data) override
		{
			if constexpr (TTraits::WithGetTypeHash)
			{
				return GetTypeHash(*static_cast<const T*>(Data));
			}
			else
			{
				return 0;
			}
		}

		bool FindInnerPropertyInstance(FName PropertyName, const void* Data, const FProperty*& OutProperty, const void*& OutData) override
		{
			if constexpr (TTraits::WithFindInnerPropertyInstance)
			{
				return static_cast<const T*>(Data)->FindInnerPropertyInstance(PropertyName, OutProperty, OutData);
			}
			else
			{
				OSTRELLE_CHECK(TTraits::WithFindInnerPropertyInstance);
				return false;
			}
		}

		bool NetSerialize(FArchive& Archive, bool& bOutSuccess, void* Data) override
		{
			if constexpr (TTraits::WithNetSerializer)
			{
				return static_cast<T*>(Data)->NetSerialize(Archive, bOutSuccess);
			}
			else
			{
				return false;
			}
		}

		bool NetDeltaSerialize(FNetDeltaSerializeState& DeltaState, void* Data) override
		{
			if constexpr (TTraits::WithNetDeltaSerializer)
			{
				return static_cast<T*>(Data)->NetDeltaSerialize(DeltaState);
			}
			else
			{
				return false;
			}
		}

		void GetPreloadDependencies(void* Data, TArray<UObject*>& OutDependencies) override
		{
			if constexpr (TTraits::WithGetPreloadDependencies)
			{
				static_cast<T*>(Data)->GetPreloadDependencies(OutDependencies);
			}
		}

		FAddStructReferencedObjectsFunction AddStructReferencedObjects() override
		{
			if constexpr (TTraits::WithAddStructReferencedObjects)
			{
				return [](void* Data, FReferenceCollector& Collector) { static_cast<T*>(Data)->AddStructReferencedObjects(Collector); };
			}
			else
			{
				OSTRELLE_CHECK(TTraits::WithAddStructReferencedObjects);
				return [](void*, FReferenceCollector&) {};
			}
		}

		bool SerializeFromMismatchedTag(const FPropertyTag& Tag, FArchive& Archive, void* Data) override
		{
			if constexpr (TTraits::WithSerializeFromMismatchedTag)
			{
				return static_cast<T*>(Data)->SerializeFromMismatchedTag(Tag, Archive);
			}
			else
			{
				OSTRELLE_CHECK(TTraits::WithSerializeFromMismatchedTag);
				return false;
			}
		}

		bool StructuredSerializeFromMismatchedTag(const FPropertyTag& Tag, FStructuredArchive& Slot, void* Data) override
		{
			if constexpr (TTraits::WithStructuredSerializeFromMismatchedTag)
			{
				return static_cast<T*>(Data)->StructuredSerializeFromMismatchedTag(Tag, Slot);
			}
			else
			{
				OSTRELLE_CHECK(TTraits::WithStructuredSerializeFromMismatchedTag);
				return false;
			}
		}
	};

	~UScriptStruct() override;

	EStructFlags GetStructFlags() const { return StructFlags; }

	// The native operations, made when the descriptor was built; never null for a built struct.
	ICppStructOps* GetCppStructOps() const { return CppStructOps; }
	// Makes sure the native operations exist. Descriptors are built with them, so this only checks.
	void PrepareCppStructOps() const;

	// Default-constructs Count consecutive values in raw memory.
	void InitializeStruct(void* Dest, int32 Count = 1) const;
	void DestroyStruct(void* Dest, int32 Count = 1) const;
	// Assigns Count consecutive values.
	void CopyScriptStruct(void* Dest, const void* Source, int32 Count = 1) const;
	// The type's own comparison when it has one, else member by member over the property walk.
	bool CompareScriptStruct(const void* A, const void* B, uint32 PortFlags) const;
	// The type's own hash when it has one, else the members' hashes combined.
	uint32 GetStructTypeHash(const void* Data) const;

	using FIntrinsicSelf = UScriptStruct;
	static UClass* StaticClass();

protected:
	// Takes ownership of InCppStructOps.
	UScriptStruct(UScriptStruct* InSuperStruct, ICppStructOps* InCppStructOps, EStructFlags InStructFlags);

private:
	friend class FTypeBuilder;
	friend class FObjectSystem;

	ICppStructOps* CppStructOps;
	EStructFlags StructFlags;
};
