// UStruct: the descriptor of a type with members: its properties in declaration order, its super
// struct, its size and alignment. The base of UScriptStruct and UClass.
//
// The property walk is the struct's own properties in order, then those of its super struct, then those
// of the super struct's super struct, and so on; GetProperties() returns it precomputed. Descriptors are
// built by the type registry and never change afterwards.
#pragma once

#include "Containers/Array.h"
#include "Types/Field.h"

class OSTRELLE_REFLECTION_EXPORT UStruct : public UField
{
public:
	~UStruct() override;

	UStruct* GetSuperStruct() const { return SuperStruct; }
	// True when this is Base or derives from it (through the super struct chain).
	bool IsChildOf(const UStruct* Base) const;

	// sizeof and alignof of the C++ type.
	int32 GetStructureSize() const { return StructureSize; }
	int32 GetMinAlignment() const { return MinAlignment; }

	// The properties this struct declares, in declaration order.
	const TArray<FProperty*>& GetOwnProperties() const { return OwnProperties; }
	// The property walk: own properties first, then each super struct's, up the chain.
	const TArray<FProperty*>& GetProperties() const { return PropertyWalk; }

	// The first property of the walk named Name (ignoring case), or null.
	FProperty* FindPropertyByName(FName Name) const;

	using FIntrinsicSelf = UStruct;
	static UClass* StaticClass();

protected:
	UStruct(UStruct* InSuperStruct, int32 InStructureSize, int32 InMinAlignment);

private:
	friend class FTypeBuilder;
	friend class FObjectSystem;

	// Takes ownership of Property, appends it to the own properties and makes this struct its owner.
	void AddOwnProperty(FProperty* Property);
	// Computes the walk, linking the super struct first when it is not linked yet.
	void Link();

	UStruct* SuperStruct;
	TArray<FProperty*> OwnProperties;
	TArray<FProperty*> PropertyWalk;
	int32 StructureSize;
	int32 MinAlignment;
	bool bLinked = false;
};
