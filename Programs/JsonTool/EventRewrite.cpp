/*
 * Copies a JSON text to the output in a single pass: a loop pulls events from the reader and turns
 * them into writer calls, while one stack tells open objects from open arrays and another holds
 * the member names seen so far. The text stays in the writer's buffer until reading has ended
 * without an error and the size limit has been checked, so an early return leaves the output
 * untouched and the caller can start over another way.
 */
#include "EventRewrite.h"

#include <cmath>
#include <utility>

#include "BufferedJsonWriter.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "SourceTextReader.h"
#include "Strings/Char.h"

namespace
{
	// The member names of the objects open around the reader, to tell when an object repeats one. Names
	// match as the document's field map matches them, without regard to ASCII letter case. Each object's
	// names follow its parent's on one stack, their characters in one shared buffer, compared by hash
	// first; an object that grows past SmallObjectNames names moves them into a set of its own.
	class FMemberNames
	{
	public:
		void OpenObject()
		{
			Objects.Add(FOpenObject{Names.Num(), NameUnits.Num(), false});
		}

		// Cuts the shared stacks back to where the innermost object began, which puts its parent's
		// names on top again. Calls must pair with OpenObject in nesting order.
		void CloseObject()
		{
			const FOpenObject Object = Objects.Pop();
			if (Object.bHasSet)
			{
				// Objects nested in this one have closed already and taken their own sets with
				// them, so the last set is this object's.
				LargeObjectNames.Pop();
			}
			Names.SetNum(Object.FirstName);
			NameUnits.SetNum(Object.FirstUnit);
		}

		// Adds Name to the innermost object; false when the object already has a member of that name.
		bool Add(const FString& Name)
		{
			FOpenObject& Object = Objects.Last();
			const uint32 Hash = FStringCaseInsensitiveKeyTraits::GetKeyHash(Name);
			if (Object.bHasSet)
			{
				return AddToSet(LargeObjectNames.Last(), Hash, Name);
			}
			for (int32 Index = Object.FirstName; Index < Names.Num(); ++Index)
			{
				if (Names[Index].Hash == Hash && Matches(Names[Index], Name))
				{
					return false;
				}
			}
			// The 17th distinct name finds 16 stored: those move into a new set, the stack shrinks
			// back to the object's start, and the new name goes into the set as well. From then on
			// the object adds nothing to the stack.
			if (Names.Num() - Object.FirstName == SmallObjectNames)
			{
				LargeObjectNames.Add(TSet<FString>());
				TSet<FString>& Set = LargeObjectNames.Last();
				for (int32 Index = Object.FirstName; Index < Names.Num(); ++Index)
				{
					// The stored hash is the case-insensitive one that Add computes and AddToSet
					// searches by, so names moved here are still found.
					Set.EmplaceByHash(Names[Index].Hash, NameUnits.GetData() + Names[Index].FirstUnit, Names[Index].Length);
				}
				Names.SetNum(Object.FirstName);
				NameUnits.SetNum(Object.FirstUnit);
				Object.bHasSet = true;
				return AddToSet(Set, Hash, Name);
			}
			Names.Add(FStoredName{NameUnits.Num(), Name.Len(), Hash});
			NameUnits.Append(Name.GetChars(), Name.Len());
			return true;
		}

	private:
		static constexpr int32 SmallObjectNames = 16;

		// Records how long both stacks were when the object opened. In {"id":1,"name":{}} the
		// inner object starts at FirstName 2 and FirstUnit 6, after the characters of "id" and
		// "name".
		struct FOpenObject
		{
			int32 FirstName;
			int32 FirstUnit;
			bool bHasSet;
		};

		struct FStoredName
		{
			int32 FirstUnit;
			int32 Length;
			uint32 Hash;
		};

		// Different names can share a hash, so a hash match is confirmed here by length and then
		// character by character.
		bool Matches(const FStoredName& Stored, const FString& Name) const
		{
			if (Stored.Length != Name.Len())
			{
				return false;
			}
			const char16_t* Units = NameUnits.GetData() + Stored.FirstUnit;
			for (int32 Index = 0; Index < Stored.Length; ++Index)
			{
				if (FChar::ToUpper(Units[Index]) != FChar::ToUpper(Name[Index]))
				{
					return false;
				}
			}
			return true;
		}

		static bool AddToSet(TSet<FString>& Set, uint32 Hash, const FString& Name)
		{
			if (Set.FindIndexByHash(Hash, Name) != INDEX_NONE)
			{
				return false;
			}
			Set.EmplaceByHash(Hash, Name);
			return true;
		}

		TArray<FOpenObject> Objects;
		TArray<FStoredName> Names;
		TArray<char16_t> NameUnits;
		TArray<TSet<FString>> LargeObjectNames;
	};

	template<class PrintPolicy>
	ERewriteResult Rewrite(const FSourceText& Source, EJsonReadFlags Flags, FUtf8Output& Output, FReadError& OutError)
	{
		const bool bNumbersAsText = (Flags & EJsonReadFlags::NumbersAsText) != EJsonReadFlags::None;
		FSourceTextReader Reader(Source);
		TBufferedJsonWriter<PrintPolicy> Writer;
		FMemberNames Names;
		// Whether each open container is an object, innermost last: values in an object are written
		// under the member name the reader gives them.
		TArray<bool> OpenIsObject;
		EJsonReadEvent Event = EJsonReadEvent::ReadError;
		while (Reader.Advance(Event))
		{
			// This looks at the container around the event. In {"a":[1]} the array is written
			// under "a", but 1 has an array around it and goes out without a name, as does the
			// root.
			const bool bNamed = !OpenIsObject.IsEmpty() && OpenIsObject.Last();
			const FString& Name = Reader.GetMemberName();
			const bool bOpens = Event == EJsonReadEvent::ObjectOpened || Event == EJsonReadEvent::ArrayOpened;
			const bool bCloses = Event == EJsonReadEvent::ObjectClosed || Event == EJsonReadEvent::ArrayClosed;
			// The name belongs to the surrounding object, so it is added before OpenObject makes a
			// new object the innermost. Closing events are left out, because bNamed then describes
			// the container that ends and not a member.
			if (bNamed && !bCloses && Event != EJsonReadEvent::ReadError && !Names.Add(Name))
			{
				return ERewriteResult::NeedsDocument;
			}
			switch (Event)
			{
			case EJsonReadEvent::ObjectOpened:
				bNamed ? Writer.BeginObject(Name) : Writer.BeginObject();
				Names.OpenObject();
				break;
			case EJsonReadEvent::ArrayOpened:
				bNamed ? Writer.BeginArray(Name) : Writer.BeginArray();
				break;
			case EJsonReadEvent::ObjectClosed:
				Names.CloseObject();
				Writer.EndObject();
				break;
			case EJsonReadEvent::ArrayClosed:
				Writer.EndArray();
				break;
			case EJsonReadEvent::BooleanRead:
				bNamed ? Writer.PutBool(Name, Reader.GetBoolValue()) : Writer.PutBool(Reader.GetBoolValue());
				break;
			case EJsonReadEvent::StringRead:
				bNamed ? Writer.PutString(Name, Reader.GetStringValue()) : Writer.PutString(Reader.GetStringValue());
				break;
			case EJsonReadEvent::NumberRead:
				// As text, a number such as 1e400 passes through as written, whatever its size.
				// Only the conversion to a double needs the range check.
				if (bNumbersAsText)
				{
					bNamed ? Writer.PutRawJson(Name, Reader.GetNumberText()) : Writer.PutRawJson(Reader.GetNumberText());
				}
				else if (!std::isfinite(Reader.GetNumberValue()))
				{
					return ERewriteResult::NeedsDocument;
				}
				else
				{
					bNamed ? Writer.PutNumber(Name, Reader.GetNumberValue()) : Writer.PutNumber(Reader.GetNumberValue());
				}
				break;
			case EJsonReadEvent::NullRead:
				bNamed ? Writer.PutNull(Name) : Writer.PutNull();
				break;
			case EJsonReadEvent::ReadError:
				break;
			}
			// The break inside the switch leaves only the switch; this one ends the loop.
			if (Event == EJsonReadEvent::ReadError)
			{
				break;
			}
			// The stack changes only after the event is handled, so a new container counts as the
			// parent from the next event on.
			if (bOpens)
			{
				OpenIsObject.Add(Event == EJsonReadEvent::ObjectOpened);
			}
			else if (bCloses)
			{
				OpenIsObject.Pop();
			}
		}
		// The loop can end through Advance or through a ReadError event, so the error text
		// decides. It is tested before the size, so a source that does not parse is reported as
		// such even when its text also grew too large.
		if (!Reader.GetErrorText().IsEmpty())
		{
			OutError = Reader.GetReadError();
			return ERewriteResult::ReadFailed;
		}
		if (Writer.IsTextTooLarge())
		{
			return ERewriteResult::TooLarge;
		}
		Writer.WriteTo(Output);
		return ERewriteResult::Written;
	}
}

ERewriteResult RewriteJsonEvents(const FSourceText& Source, EJsonReadFlags Flags, EJsonLayout Layout, FUtf8Output& Output, FReadError& OutError)
{
	if (Layout == EJsonLayout::Pretty)
	{
		return Rewrite<TPrettyJsonPrintPolicy<char16_t>>(Source, Flags, Output, OutError);
	}
	return Rewrite<TCondensedJsonPrintPolicy<char16_t>>(Source, Flags, Output, OutError);
}
