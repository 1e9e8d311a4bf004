// FTrackedElement: a test element that counts its constructions, copies, moves and destructions, and
// notices destruction of an object that is not alive (double destruction, or a never-built slot).
#pragma once

#include <gtest/gtest.h>

#include "CoreTypes.h"

struct FTrackedCounts
{
	int32 Constructions = 0; // every constructor, copies and moves included
	int32 Copies = 0;
	int32 Moves = 0;
	int32 Destructions = 0;
	int32 BadDestructions = 0;

	int32 Live() const { return Constructions - Destructions; }
};

class FTrackedElement
{
public:
	static inline FTrackedCounts Counts;

	FTrackedElement() { Construct(0); }
	FTrackedElement(int32 InValue) { Construct(InValue); }
	FTrackedElement(const FTrackedElement& Other)
	{
		Construct(Other.Value);
		++Counts.Copies;
	}
	FTrackedElement(FTrackedElement&& Other) noexcept
	{
		Construct(Other.Value);
		++Counts.Moves;
	}
	FTrackedElement& operator=(const FTrackedElement& Other)
	{
		Value = Other.Value;
		++Counts.Copies;
		return *this;
	}
	FTrackedElement& operator=(FTrackedElement&& Other) noexcept
	{
		Value = Other.Value;
		++Counts.Moves;
		return *this;
	}
	~FTrackedElement()
	{
		if (Alive != AliveMark)
		{
			++Counts.BadDestructions;
		}
		Alive = 0;
		++Counts.Destructions;
	}

	int32 GetValue() const { return Value; }
	bool operator==(const FTrackedElement& Other) const { return Value == Other.Value; }

private:
	static constexpr uint32 AliveMark = 0x5AFE0B1Eu;

	void Construct(int32 InValue)
	{
		Value = InValue;
		Alive = AliveMark;
		++Counts.Constructions;
	}

	int32 Value = 0;
	uint32 Alive = 0;
};

inline uint32 GetTypeHash(const FTrackedElement& Element)
{
	return static_cast<uint32>(Element.GetValue());
}

// Resets the counts before a test and checks afterwards that every element built was destroyed once.
class FTrackedElementGuard
{
public:
	FTrackedElementGuard() { FTrackedElement::Counts = FTrackedCounts(); }
	~FTrackedElementGuard()
	{
		EXPECT_EQ(FTrackedElement::Counts.Live(), 0) << "elements leaked";
		EXPECT_EQ(FTrackedElement::Counts.BadDestructions, 0) << "an element was destroyed twice or never built";
	}
};
