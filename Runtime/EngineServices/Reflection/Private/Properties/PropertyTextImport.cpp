// FProperty::ImportText and ValidateImportFlags: reading one value from its text form, one rule per kind.
//
// The importer walks the NUL-terminated text with one cursor and never looks past the NUL. Every rule
// either consumes its value and returns true, or reports the problem once (the first failure wins) on
// the error device and returns false; the caller then returns null. Nesting is bounded, so hostile text
// cannot exhaust the stack through self-containing types.
#include <charconv>
#include <cmath>
#include <limits>

#include "Diagnostics/OutputDevice.h"
#include "Internationalization/Text.h"
#include "Objects/ObjectGlobals.h"
#include "Properties/BoolProperty.h"
#include "Properties/EnumProperty.h"
#include "Properties/NumericProperty.h"
#include "Properties/ObjectProperty.h"
#include "Properties/PropertyTextSyntax.h"
#include "Properties/ScriptContainerHelpers.h"
#include "Properties/StringProperties.h"
#include "Properties/StructProperty.h"
#include "Strings/Char.h"
#include "Types/Class.h"
#include "Types/Enum.h"
#include "Types/ScriptStruct.h"

namespace
{
	// Counts the ImportValue calls in progress, the outermost included: an array of arrays of
	// integers uses three levels, and a value at level 129 is refused.
	constexpr int32 MaxNestingDepth = 128;
	// Characters in a number, sign included. It is the size of the stack buffer in ImportNumber.
	constexpr int32 MaxNumberLength = 64;
	// How many characters of the remaining text an error message quotes at most.
	constexpr int32 ContextLength = 24;

	class FTextImporter
	{
	public:
		FTextImporter(const char16_t* Buffer, uint32 InPortFlags, UObject* InOwner, FOutputDevice* InErrorDevice, const FProperty* InTopProperty)
			: Cursor(Buffer)
			, PortFlags(InPortFlags)
			, Owner(InOwner)
			, ErrorDevice(InErrorDevice)
			, TopProperty(InTopProperty)
		{
		}

		// The position just behind the value. Meaningful only after ImportValue has returned true,
		// since a failure may leave the cursor at the start of the offending text.
		const char16_t* GetCursor() const { return Cursor; }

		// bTopLevel is true only for the call from FProperty::ImportText. Elements and members
		// pass false, so their words end at delimiters.
		bool ImportValue(const FProperty* Property, void* Value, bool bTopLevel);

	private:
		bool Fail(const char16_t* Problem);
		void SkipWhitespace();
		bool Peek(char16_t Char);
		bool Expect(char16_t Char);
		// An unquoted word: to the end of the text when bWhole, else up to white space or a delimiter.
		std::u16string_view ReadWord(bool bWhole);
		bool ReadQuoted(FString& Out);
		// A quoted string or an unquoted word.
		bool ReadText(FString& Out, bool bWhole);
		// A text that export writes bare when it stands alone (a name, an object path): with bWhole the
		// whole text as it is, quote marks included, else as ReadText.
		bool ReadBareText(FString& Out, bool bWhole);

		// Reads a text and stores Convert(text) as the T at Value.
		template<class T, class ConvertType>
		bool AssignText(void* Value, bool bWhole, ConvertType&& Convert)
		{
			// Read into a local first, so a malformed text leaves the old value in place.
			FString Text;
			if (!ReadText(Text, bWhole))
			{
				return false;
			}
			*static_cast<T*>(Value) = Convert(std::move(Text));
			return true;
		}

		bool ImportNonNumeric(const FProperty* Property, void* Value, bool bTopLevel);
		bool ImportName(void* Value, bool bWhole);
		bool ImportBool(const FBoolProperty* Property, void* Value);
		bool ImportNumber(const FNumericProperty* Property, void* Value, const UEnum* Enum);
		bool ImportArray(const FArrayProperty* Property, void* Value);
		bool ImportSet(const FSetProperty* Property, void* Value);
		bool ImportMap(const FMapProperty* Property, void* Value);
		bool ImportStruct(const FStructProperty* Property, void* Value, bool bTopLevel);
		// A struct's own text import, given the text at the cursor, or, inside a larger text, the
		// content of the quoted string there (which it must read to its end).
		bool ImportNativeStruct(UScriptStruct::ICppStructOps* Ops, void* Value, bool bTopLevel);
		bool ImportMembers(const UScriptStruct* Struct, void* Value);
		bool ImportObject(const FObjectProperty* Property, void* Value, bool bWhole);
		// Reads "(Element,Element,...)", calling ImportElement for each one.
		template<class ElementFunction>
		bool ImportList(ElementFunction&& ImportElement);

		// Points into the caller's buffer, which is not copied and must outlive the importer.
		const char16_t* Cursor;
		uint32 PortFlags;
		// Not used by the importer itself, only handed to the text import of native structs.
		UObject* Owner;
		FOutputDevice* ErrorDevice;
		// The property that ImportText was called on. Messages name this one, even when the
		// problem lies in a nested member.
		const FProperty* TopProperty;
		int32 Depth = 0;
		bool bFailed = false;
	};

	// Returns false in every case, so a rule can end with "return Fail(...)". The message quotes
	// the text from Cursor on, which is why callers that have already read past a bad word set the
	// cursor back before they call this.
	bool FTextImporter::Fail(const char16_t* Problem)
	{
		if (!bFailed && ErrorDevice != nullptr)
		{
			int32 Length = 0;
			// Stops at the NUL as well as at the limit, so a failure near the end of the text
			// quotes only what is left.
			while (Length < ContextLength && Cursor[Length] != u'\0')
			{
				++Length;
			}
			ErrorDevice->Logf(ELogVerbosity::Warning, u"ImportText (%s): %s at \"%s\"", TopProperty->GetAuthoredName(), Problem, FString(Cursor, Length));
		}
		bFailed = true;
		return false;
	}

	void FTextImporter::SkipWhitespace()
	{
		while (FChar::IsWhitespace(*Cursor))
		{
			++Cursor;
		}
	}

	// Consumes the character if it matches. White space is skipped even when it does not, so
	// several calls in a row can try different characters at the same place.
	bool FTextImporter::Peek(char16_t Char)
	{
		SkipWhitespace();
		if (*Cursor == Char)
		{
			++Cursor;
			return true;
		}
		return false;
	}

	bool FTextImporter::Expect(char16_t Char)
	{
		if (Peek(Char))
		{
			return true;
		}
		// Built by hand to put Char between the quote marks. The array is local, which is enough
		// because Fail uses it before it returns.
		const char16_t Problem[] = {u'e', u'x', u'p', u'e', u'c', u't', u'e', u'd', u' ', u'\'', Char, u'\'', u'\0'};
		return Fail(Problem);
	}

	// The result is a view into the text being read, not a copy. It is empty if the cursor stands
	// on a delimiter, on white space or at the end, unless bWhole lets it run on; callers have to
	// skip leading white space and handle an empty word themselves.
	std::u16string_view FTextImporter::ReadWord(bool bWhole)
	{
		const char16_t* Start = Cursor;
		while (*Cursor != u'\0' && (bWhole || (!FChar::IsWhitespace(*Cursor) && !PropertyTextSyntax::IsDelimiter(*Cursor))))
		{
			++Cursor;
		}
		return std::u16string_view(Start, static_cast<size_t>(Cursor - Start));
	}

	// The cursor must stand on the opening quote mark. The unescaped content is appended to Out,
	// and on success the cursor ends up behind the closing mark.
	bool FTextImporter::ReadQuoted(FString& Out)
	{
		const char16_t* Start = Cursor;
		++Cursor;
		for (;;)
		{
			const char16_t Char = *Cursor;
			if (Char == u'\0')
			{
				// Back to the opening mark, because at the end of the text the message would have
				// nothing to quote.
				Cursor = Start;
				return Fail(u"unterminated quoted string");
			}
			++Cursor;
			if (Char == u'"')
			{
				return true;
			}
			if (Char != u'\\')
			{
				Out.AppendChar(Char);
				continue;
			}
			const char16_t Letter = *Cursor;
			if (Letter == u'u')
			{
				char16_t Code = 0;
				for (int32 Digit = 1; Digit <= 4; ++Digit)
				{
					// The digits are tested in order and the NUL is not a hexadecimal digit, so a
					// text that is cut short ends the loop before anything behind the NUL is read.
					if (!FChar::IsHexDigit(Cursor[Digit]))
					{
						return Fail(u"\\u needs four hexadecimal digits");
					}
					Code = static_cast<char16_t>(Code * 16 + FChar::DigitValue(Cursor[Digit]));
				}
				// One escape gives one UTF-16 unit, so a character outside the basic plane takes
				// two escapes, one per surrogate.
				Out.AppendChar(Code);
				// The letter u and its four digits; the backslash was passed above.
				Cursor += 5;
				continue;
			}
			const PropertyTextSyntax::FEscape* Escape = nullptr;
			for (const PropertyTextSyntax::FEscape& Candidate : PropertyTextSyntax::Escapes)
			{
				Escape = Candidate.Letter == Letter ? &Candidate : Escape;
			}
			if (Escape == nullptr)
			{
				return Fail(u"unknown escape sequence");
			}
			Out.AppendChar(Escape->Char);
			++Cursor;
		}
	}

	bool FTextImporter::ReadText(FString& Out, bool bWhole)
	{
		// With bWhole leading white space belongs to the value and is kept.
		if (!bWhole)
		{
			SkipWhitespace();
		}
		// Applies with bWhole too, since export quotes strings and texts even when they stand
		// alone. Reading then ends at the closing mark, not at the end of the text.
		if (*Cursor == u'"')
		{
			return ReadQuoted(Out);
		}
		Out.Append(ReadWord(bWhole));
		return true;
	}

	bool FTextImporter::ReadBareText(FString& Out, bool bWhole)
	{
		if (!bWhole)
		{
			return ReadText(Out, false);
		}
		Out.Append(ReadWord(true));
		return true;
	}

	bool FTextImporter::ImportValue(const FProperty* Property, void* Value, bool bTopLevel)
	{
		// Elements and members all come through here, so this one test bounds the recursion of
		// every container and struct rule.
		if (Depth >= MaxNestingDepth)
		{
			return Fail(u"values are nested too deeply");
		}
		++Depth;
		bool bImported = false;
		if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Property))
		{
			bImported = ImportNumber(Numeric, Value, Numeric->GetIntPropertyEnum());
		}
		else
		{
			bImported = ImportNonNumeric(Property, Value, bTopLevel);
		}
		// There is no return between the increment and this line, so Depth is balanced after a
		// failure as well.
		--Depth;
		return bImported;
	}

	bool FTextImporter::ImportNonNumeric(const FProperty* Property, void* Value, bool bTopLevel)
	{
		// Both conditions are needed: a nested value must stop at the delimiters around it even if
		// the caller asked for standalone text.
		const bool bWhole = bTopLevel && (PortFlags & EPortFlags::StandaloneText) != 0;
		bool bImported = false;
		switch (Property->GetKind())
		{
		case EPropertyKind::Bool:
			bImported = ImportBool(static_cast<const FBoolProperty*>(Property), Value);
			break;
		case EPropertyKind::Enum:
		{
			const FEnumProperty* EnumProperty = static_cast<const FEnumProperty*>(Property);
			// The enum shares the number rule, with the underlying property deciding the range and
			// the storage.
			bImported = ImportNumber(EnumProperty->GetUnderlyingProperty(), Value, EnumProperty->GetEnum());
			break;
		}
		case EPropertyKind::String:
			bImported = AssignText<FString>(Value, bWhole, [](FString&& Text) { return std::move(Text); });
			break;
		case EPropertyKind::Name:
			bImported = ImportName(Value, bWhole);
			break;
		case EPropertyKind::Text:
			bImported = AssignText<FText>(Value, bWhole, [](FString&& Text) { return FText::FromString(std::move(Text)); });
			break;
		case EPropertyKind::Array:
			bImported = ImportArray(static_cast<const FArrayProperty*>(Property), Value);
			break;
		case EPropertyKind::Set:
			bImported = ImportSet(static_cast<const FSetProperty*>(Property), Value);
			break;
		case EPropertyKind::Map:
			bImported = ImportMap(static_cast<const FMapProperty*>(Property), Value);
			break;
		case EPropertyKind::Struct:
			bImported = ImportStruct(static_cast<const FStructProperty*>(Property), Value, bTopLevel);
			break;
		case EPropertyKind::Object:
			bImported = ImportObject(static_cast<const FObjectProperty*>(Property), Value, bWhole);
			break;
		default:
			break;
		}
		return bImported;
	}

	// Text from outside the program must not be able to fill the name table to the point of failing a
	// check: a name that no longer fits fails the import instead.
	bool FTextImporter::ImportName(void* Value, bool bWhole)
	{
		// Kept so that a failure below can quote the name, which the cursor has passed by then.
		const char16_t* Start = Cursor;
		FString Text;
		if (!ReadBareText(Text, bWhole))
		{
			return false;
		}
		if (!FName::TryAdd(Text.View(), *static_cast<FName*>(Value)))
		{
			Cursor = Start;
			return Fail(u"the name table is full");
		}
		return true;
	}

	bool FTextImporter::ImportBool(const FBoolProperty* Property, void* Value)
	{
		SkipWhitespace();
		const FString Word(ReadWord(false));
		// Besides the words that export writes, in any case, 1 and 0 are taken.
		const bool bTrue = Word.Equals(u"true", ESearchCase::IgnoreCase) || Word == u"1";
		if (!bTrue && !Word.Equals(u"false", ESearchCase::IgnoreCase) && Word != u"0")
		{
			return Fail(u"expected True or False");
		}
		Property->SetPropertyValue(Value, bTrue);
		return true;
	}

	// Serves numeric properties and enums. Enum may be null, and then only numbers are taken.
	bool FTextImporter::ImportNumber(const FNumericProperty* Property, void* Value, const UEnum* Enum)
	{
		SkipWhitespace();
		const char16_t* WordStart = Cursor;
		const std::u16string_view Word = ReadWord(false);
		if (Word.empty())
		{
			return Fail(u"expected a number");
		}
		// A word that starts with a digit or a sign is read as a number even for an enum, and is
		// checked against the property's range but not against the entries. This takes back the
		// numbers that AppendEnumValue writes for values without an entry.
		if (Enum != nullptr && !FChar::IsDigit(Word[0]) && Word[0] != u'-' && Word[0] != u'+')
		{
			const int32 Index = Enum->GetIndexByNameString(Word, EGetByNameFlags::AcceptQualifiedName);
			if (Index == INDEX_NONE)
			{
				Cursor = WordStart;
				return Fail(u"no entry of the enum has this name");
			}
			Property->WriteInt64(Value, Enum->GetValueByIndex(Index));
			return true;
		}

		char Ascii[MaxNumberLength];
		int32 Length = 0;
		for (const char16_t Char : Word)
		{
			// The length is tested before the character is stored, so a word of 65 characters
			// fails instead of overrunning Ascii. Being limited to ASCII, the cast to char loses
			// nothing.
			if (Char > 0x7F || Length == MaxNumberLength)
			{
				Cursor = WordStart;
				return Fail(u"expected a number");
			}
			Ascii[Length++] = static_cast<char>(Char);
		}
		// from_chars does not take a leading plus sign, so it is stepped over.
		const char* First = Ascii + (Ascii[0] == '+' ? 1 : 0);
		const char* Last = Ascii + Length;

		// Converted into scratch storage first, so a value out of range leaves the slot alone.
		alignas(8) uint8 Scratch[8] = {};
		// Kept apart from bInRange only to choose the message: text that is no number, or a number
		// that does not fit.
		bool bParsed = false;
		bool bInRange = false;
		if (Property->IsFloatingPoint())
		{
			double Parsed = 0.0;
			const std::from_chars_result Result = std::from_chars(First, Last, Parsed);
			// Requiring the end of the word refuses trailing characters, as in "12abc", where
			// parsing stops after the 2.
			bParsed = Result.ec == std::errc() && Result.ptr == Last;
			// Infinity and NaN may go into a float. A finite value must lie within the float
			// range, so 1e39 is refused there, the limit being about 3.4e38, but fits a double.
			bInRange = Property->GetKind() == EPropertyKind::Double || !std::isfinite(Parsed) || std::fabs(Parsed) <= std::numeric_limits<float>::max();
			Property->WriteDouble(Scratch, Parsed);
		}
		else if (*First == '-')
		{
			// Negative numbers go through int64, because from_chars into an unsigned type does not
			// accept a minus sign. The others go through uint64, so that values above the int64
			// maximum can be read.
			int64 Parsed = 0;
			const std::from_chars_result Result = std::from_chars(First, Last, Parsed);
			bParsed = Result.ptr == Last && Result.ec != std::errc::invalid_argument;
			Property->WriteInt64(Scratch, Parsed);
			bInRange = Result.ec == std::errc() && Property->ReadInt64(Scratch) == Parsed;
		}
		else
		{
			uint64 Parsed = 0;
			const std::from_chars_result Result = std::from_chars(First, Last, Parsed);
			// An integer too large even for 64 bits gives result_out_of_range with the pointer
			// behind its digits. It counts as parsed, so the message is about the range and does
			// not claim that the text is no number.
			bParsed = Result.ptr == Last && Result.ec != std::errc::invalid_argument;
			Property->WriteUInt64(Scratch, Parsed);
			// The value fits if it survives being written and read back at the property's own
			// width. In an unsigned byte 300 (0x12C) keeps only 0x2C, reads back as 44 and is
			// refused.
			bInRange = Result.ec == std::errc() && Property->ReadUInt64(Scratch) == Parsed;
		}
		if (!bParsed || !bInRange)
		{
			Cursor = WordStart;
			return Fail(bParsed ? u"the number is out of the property's range" : u"expected a number");
		}
		// Copies only the property's own bytes; the element size must not exceed the 8 bytes of
		// Scratch.
		FMemory::Memcpy(Value, Scratch, static_cast<size_t>(Property->GetElementSize()));
		return true;
	}

	template<class ElementFunction>
	bool FTextImporter::ImportList(ElementFunction&& ImportElement)
	{
		if (!Expect(u'('))
		{
			return false;
		}
		// Tested before the first element, so "()" is an empty list and ImportElement is not
		// called for it.
		if (Peek(u')'))
		{
			return true;
		}
		for (;;)
		{
			// Reached after every comma, so a comma must be followed by an element: "(1,)" fails
			// in a list of numbers, where the element rule finds an empty word.
			if (!ImportElement())
			{
				return false;
			}
			if (Peek(u')'))
			{
				return true;
			}
			if (!Peek(u','))
			{
				return Fail(u"expected ',' or ')'");
			}
		}
	}

	bool FTextImporter::ImportArray(const FArrayProperty* Property, void* Value)
	{
		FScriptArrayHelper Array(Property, Value);
		// The old content goes before the text is looked at. A failed import therefore leaves the
		// elements read so far, the last one possibly incomplete, and not the previous array.
		Array.EmptyValues();
		// Each element is added first and then read in place. Its address is fetched anew each
		// time, because growing the array may move the earlier elements.
		return ImportList([&] { return ImportValue(Property->GetInner(), Array.GetElementPtr(Array.AddValues(1)), false); });
	}

	bool FTextImporter::ImportSet(const FSetProperty* Property, void* Value)
	{
		FScriptSetHelper Set(Property, Value);
		Set.EmptyElements();
		// An element is added before its value is known, so it cannot be indexed yet. Rehash does
		// that for all elements at once when the list is finished.
		const bool bImported = ImportList([&] { return ImportValue(Property->GetElementProperty(), Set.GetElementPtr(Set.AddUnindexedElement()), false); });
		// Indexed in every case, so that a failed import leaves a consistent set.
		Set.Rehash();
		return bImported;
	}

	bool FTextImporter::ImportMap(const FMapProperty* Property, void* Value)
	{
		FScriptMapHelper Map(Property, Value);
		Map.EmptyValues();
		const bool bImported = ImportList([&] {
			const int32 Index = Map.AddUnindexedPair();
			// The && chain fixes the order key, '=', value and stops at the first failure. The
			// pair already exists by then, so a failure leaves it with the parts that were not
			// read as they were created.
			return ImportValue(Property->GetKeyProperty(), Map.GetKeyPtr(Index), false) && Expect(u'=')
				&& ImportValue(Property->GetValueProperty(), Map.GetValuePtr(Index), false);
		});
		// Also runs after a failure, for the same reason as in ImportSet.
		Map.Rehash();
		return bImported;
	}

	bool FTextImporter::ImportStruct(const FStructProperty* Property, void* Value, bool bTopLevel)
	{
		const UScriptStruct* Struct = Property->GetStruct();
		UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
		// The type's own import takes precedence over the member list, as its own export does in
		// AppendStruct.
		return Ops->HasImportTextItem() ? ImportNativeStruct(Ops, Value, bTopLevel) : ImportMembers(Struct, Value);
	}

	bool FTextImporter::ImportNativeStruct(UScriptStruct::ICppStructOps* Ops, void* Value, bool bTopLevel)
	{
		SkipWhitespace();
		// At top level a leading quote mark belongs to the type's own text, since export adds
		// quotes only around nested values. A nested text without quotes is also handed over as it
		// stands, and the type decides where it ends.
		if (bTopLevel || *Cursor != u'"')
		{
			// A copy, so that a refusal leaves Cursor at the start of the text for the message.
			const char16_t* Position = Cursor;
			if (!Ops->ImportTextItem(Position, Value, static_cast<int32>(PortFlags), Owner, ErrorDevice))
			{
				return Fail(u"the struct's own text import refused the text");
			}
			Cursor = Position;
			return true;
		}
		const char16_t* QuoteStart = Cursor;
		FString Text;
		if (!ReadQuoted(Text))
		{
			return false;
		}
		// Points into the unescaped local copy, so it must not be stored in Cursor. ReadQuoted has
		// already moved Cursor behind the closing mark.
		const char16_t* Position = Text.GetChars();
		const bool bImported = Ops->ImportTextItem(Position, Value, static_cast<int32>(PortFlags), Owner, ErrorDevice);
		// The type has to use up the whole content. Anything left over would otherwise be dropped
		// unnoticed, as reading continues behind the quotes.
		if (!bImported || Position != Text.GetChars() + Text.Len())
		{
			Cursor = QuoteStart;
			return Fail(bImported ? u"the struct's own text import left part of the quoted text unread" : u"the struct's own text import refused the text");
		}
		return true;
	}

	bool FTextImporter::ImportMembers(const UScriptStruct* Struct, void* Value)
	{
		// Members may come in any order. Those not listed keep their present value, and one listed
		// twice is read twice into the same place.
		return ImportList([&] {
			SkipWhitespace();
			const char16_t* NameStart = Cursor;
			const std::u16string_view MemberName = ReadWord(false);
			// Only looks the name up, so unknown member names in the text add nothing to the name
			// table. An empty word or an unknown name gives None, which ends in the failure below.
			const FName Name = MemberName.empty() ? FName() : FName::Find(MemberName);
			const FProperty* Member = Name.IsNone() ? nullptr : Struct->FindPropertyByName(Name);
			if (Member == nullptr)
			{
				Cursor = NameStart;
				return Fail(MemberName.empty() ? u"expected a member name" : u"the struct has no member of this name");
			}
			if (!Expect(u'='))
			{
				return false;
			}
			if (Member->GetArrayDim() == 1)
			{
				return ImportValue(Member, Member->GetValueAddress(Value), false);
			}
			// Counts across the calls of the inner lambda. A shorter list is accepted and leaves
			// the remaining elements as they were.
			int32 Index = 0;
			return ImportList([&] {
				// Tested before the address is formed: with a dimension of 3, the fourth element
				// arrives with Index 3 and is refused.
				if (Index >= Member->GetArrayDim())
				{
					return Fail(u"more elements than the static array holds");
				}
				return ImportValue(Member, Member->GetValueAddress(Value, Index++), false);
			});
		});
	}

	bool FTextImporter::ImportObject(const FObjectProperty* Property, void* Value, bool bWhole)
	{
		const char16_t* Start = Cursor;
		FString Path;
		if (!ReadBareText(Path, bWhole))
		{
			return false;
		}
		// Tested before the search, so the word always means null, even if an object could be
		// found under that name.
		if (Path.Equals(PropertyTextSyntax::NoneWord, ESearchCase::IgnoreCase))
		{
			Property->SetObjectPropertyValue(Value, nullptr);
			return true;
		}
		// An empty path is a failure, not a null reference; null has to be written as the word for
		// it. The search is given the property's class, so an object of another class does not
		// count as found.
		UObject* Object = Path.IsEmpty() ? nullptr : StaticFindFirstObject(Property->GetPropertyClass(), Path);
		if (Object == nullptr)
		{
			Cursor = Start;
			return Fail(u"no object of the property's class has this path");
		}
		Property->SetObjectPropertyValue(Value, Object);
		return true;
	}
}

// A check of its own, apart from ImportText, which does not call it. It reports only the first
// problem found, and a null ErrorDevice suppresses the message but not the result.
bool FProperty::ValidateImportFlags(uint32 PortFlags, FOutputDevice* ErrorDevice) const
{
	const char16_t* Problem = nullptr;
	if (HasAnyPropertyFlags(EPropertyFlags::NoTextImport))
	{
		Problem = u"the property does not take text import";
	}
	else if ((PortFlags & ~EPortFlags::Known) != 0)
	{
		Problem = u"unknown port flags";
	}
	if (Problem != nullptr && ErrorDevice != nullptr)
	{
		ErrorDevice->Logf(ELogVerbosity::Warning, u"ImportText (%s): %s (0x%08X)", GetAuthoredName(), Problem, PortFlags);
	}
	return Problem == nullptr;
}

// Returns the position behind the value, or null on failure. Text after the value is not examined,
// so a caller that expects nothing more has to check that itself. After a failure Value may be
// partly changed, for instance a container that was emptied or members read before the error.
const char16_t* FProperty::ImportText(const char16_t* Buffer, void* Value, uint32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorDevice) const
{
	OSTRELLE_CHECK(Buffer != nullptr && Value != nullptr);
	FTextImporter Importer(Buffer, PortFlags, OwnerObject, ErrorDevice, this);
	return Importer.ImportValue(this, Value, true) ? Importer.GetCursor() : nullptr;
}
