// Structural comparison of two JSON documents for tests and fuzzers, without recursion, so documents
// nested as deep as the reader allows compare in constant call-stack depth.
// Equality is exact: strings and member names compare code unit by code unit (spelling included),
// members in iteration order, numbers as doubles by bit pattern class (0.0 differs from -0.0, NaN
// equals NaN), except that two numbers both kept as text compare by text.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Containers/Array.h"
#include "Ownership/SharedPointer.h"
#include "Strings/String.h"
#include "Values/JsonObject.h"
#include "Values/JsonValue.h"

namespace JsonDocumentEquality
{
	inline bool NumbersEqual(const FJsonValue& Expected, const FJsonValue& Actual)
	{
		if (Expected.PrefersTextForm() && Actual.PrefersTextForm())
		{
			return Expected.AsString() == Actual.AsString();
		}
		const double ExpectedNumber = Expected.AsNumber();
		const double ActualNumber = Actual.AsNumber();
		if (std::isnan(ExpectedNumber) || std::isnan(ActualNumber))
		{
			return std::isnan(ExpectedNumber) && std::isnan(ActualNumber);
		}
		return ExpectedNumber == ActualNumber && std::signbit(ExpectedNumber) == std::signbit(ActualNumber);
	}

	inline std::string Quote(const FString& Text)
	{
		return "\"" + Text.ToUtf8() + "\"";
	}
}

// Empty when Expected and Actual are equal; otherwise one line naming the first difference found and
// where it is, e.g. `$.list[2].Name: expected 3, got "3"`. Either pointer may be empty (no value).
inline std::string DescribeJsonDifference(const TSharedPtr<FJsonValue>& Expected, const TSharedPtr<FJsonValue>& Actual)
{
	using namespace JsonDocumentEquality;
	// Each visited value records its parent and its own step (".name" or "[3]"); the path is spelled out
	// only for the difference, so deep documents cost linear, not quadratic, memory.
	struct FStep
	{
		size_t Parent;
		std::string Label;
	};
	struct FPending
	{
		const FJsonValue* Expected;
		const FJsonValue* Actual;
		size_t Step;
	};
	std::vector<FStep> Steps{{0, "$"}};
	const auto PathOf = [&Steps](size_t Step)
	{
		std::vector<const std::string*> Labels;
		for (; Step != 0; Step = Steps[Step].Parent)
		{
			Labels.push_back(&Steps[Step].Label);
		}
		std::string Path = Steps[0].Label;
		for (auto Label = Labels.rbegin(); Label != Labels.rend(); ++Label)
		{
			Path += **Label;
		}
		return Path;
	};
	std::vector<FPending> Pending{{Expected.Get(), Actual.Get(), 0}};
	while (!Pending.empty())
	{
		const FPending Item = Pending.back();
		Pending.pop_back();
		if (Item.Expected == nullptr || Item.Actual == nullptr)
		{
			if (Item.Expected != Item.Actual)
			{
				return PathOf(Item.Step) + (Item.Expected == nullptr ? ": expected no value" : ": value missing");
			}
			continue;
		}
		const FJsonValue& Left = *Item.Expected;
		const FJsonValue& Right = *Item.Actual;
		if (Left.Type != Right.Type)
		{
			return PathOf(Item.Step) + ": expected a " + Left.GetTypeName().ToUtf8() + ", got a " + Right.GetTypeName().ToUtf8();
		}
		switch (Left.Type)
		{
		case EJson::Null:
			break;
		case EJson::Boolean:
			if (Left.AsBool() != Right.AsBool())
			{
				return PathOf(Item.Step) + ": booleans differ";
			}
			break;
		case EJson::String:
			if (Left.AsString() != Right.AsString())
			{
				return PathOf(Item.Step) + ": expected " + Quote(Left.AsString()) + ", got " + Quote(Right.AsString());
			}
			break;
		case EJson::Number:
			if (!NumbersEqual(Left, Right))
			{
				return PathOf(Item.Step) + ": expected " + Left.AsString().ToUtf8() + ", got " + Right.AsString().ToUtf8();
			}
			break;
		case EJson::Array:
		{
			const TArray<TSharedPtr<FJsonValue>>& LeftElements = Left.AsArray();
			const TArray<TSharedPtr<FJsonValue>>& RightElements = Right.AsArray();
			if (LeftElements.Num() != RightElements.Num())
			{
				return PathOf(Item.Step) + ": expected " + std::to_string(LeftElements.Num()) + " elements, got " + std::to_string(RightElements.Num());
			}
			for (int32 Index = LeftElements.Num() - 1; Index >= 0; --Index)
			{
				Steps.push_back({Item.Step, "[" + std::to_string(Index) + "]"});
				Pending.push_back({LeftElements[Index].Get(), RightElements[Index].Get(), Steps.size() - 1});
			}
			break;
		}
		case EJson::Object:
		{
			const FJsonObject* LeftObject = Left.AsObject().Get();
			const FJsonObject* RightObject = Right.AsObject().Get();
			if (LeftObject == nullptr || RightObject == nullptr)
			{
				if (LeftObject != RightObject)
				{
					return PathOf(Item.Step) + ": object value without an object";
				}
				break;
			}
			if (LeftObject->Values.Num() != RightObject->Values.Num())
			{
				return PathOf(Item.Step) + ": expected " + std::to_string(LeftObject->Values.Num()) + " members, got " + std::to_string(RightObject->Values.Num());
			}
			std::vector<std::pair<const FString*, const FJsonValue*>> RightMembers;
			for (const auto& Member : RightObject->Values)
			{
				RightMembers.emplace_back(&Member.Key, Member.Value.Get());
			}
			const size_t FirstChild = Pending.size();
			size_t MemberIndex = 0;
			for (const auto& Member : LeftObject->Values)
			{
				Steps.push_back({Item.Step, "." + Member.Key.ToUtf8()});
				if (Member.Key != *RightMembers[MemberIndex].first)
				{
					return PathOf(Steps.size() - 1) + ": member name differs, got " + Quote(*RightMembers[MemberIndex].first) + " at that place";
				}
				Pending.push_back({Member.Value.Get(), RightMembers[MemberIndex].second, Steps.size() - 1});
				++MemberIndex;
			}
			// Members were queued first to last; the walk takes them from the back, so reverse them.
			std::reverse(Pending.begin() + static_cast<std::ptrdiff_t>(FirstChild), Pending.end());
			break;
		}
		default:
			return PathOf(Item.Step) + ": value of kind None";
		}
	}
	return std::string();
}
