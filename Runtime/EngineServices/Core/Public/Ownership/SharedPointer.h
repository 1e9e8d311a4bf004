// Shared ownership with thread-safe reference counts: TSharedPtr<T> (may be empty), TSharedRef<T>
// (never empty), TWeakPtr<T> (observes without owning), MakeShared<T>(...), TSharedFromThis<T>, and
// the casts StaticCastSharedPtr, StaticCastSharedRef, ConstCastSharedPtr, ConstCastSharedRef.
//
// Design. Each pointer is two words: the object and its control block. The control block holds a
// shared count, a weak count and one function that destroys the object (16 bytes). The object dies
// when the shared count reaches zero; the block is freed when the weak count reaches zero, where all
// shared references together hold one weak reference. MakeShared puts block and object in one FMemory
// allocation; adopting an object made with new (`TSharedPtr<T>(new T(...))`) allocates a separate
// block and deletes the object at the end.
//
// Threads: counts are atomic (increments relaxed, decrements acquire-release; the last reference of any
// kind is released after an acquire load alone), so references to one object may be copied and
// released on any threads; the pointer objects themselves and the object
// they point to are not synchronised. A shared count never rises again from zero: TWeakPtr::Pin fails
// instead, and copying a dead reference is an assertion.
//
// A moved-from TSharedRef is empty and may only be destroyed or assigned to. All these types are
// relocatable by memcpy.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "Containers/KeyTraits.h"
#include "CoreTypes.h"
#include "Diagnostics/Assertion.h"
#include "Memory/Memory.h"

template<class T> class TSharedPtr;
template<class T> class TSharedRef;
template<class T> class TWeakPtr;
template<class T> class TSharedFromThis;

// The counts of one shared object. Internal to the pointer types. Both counts live in one 64-bit word,
// the shared count in its low half and the weak count in its high half, so that one load sees both at
// the same instant.
class FSharedControlBlock
{
public:
	using FDestroyObjectFunction = void (*)(FSharedControlBlock*);

	explicit FSharedControlBlock(FDestroyObjectFunction InDestroyObject)
		: DestroyObject(InDestroyObject)
	{
	}

	void AddSharedReference()
	{
		const uint64 Previous = Counts.fetch_add(OneShared, std::memory_order_relaxed);
		OSTRELLE_CHECK(SharedPart(Previous) > 0);
	}

	// Adds a shared reference unless the object is already dead.
	bool TryAddSharedReference()
	{
		uint64 Current = Counts.load(std::memory_order_relaxed);
		while (SharedPart(Current) > 0)
		{
			if (Counts.compare_exchange_weak(Current, Current + OneShared, std::memory_order_relaxed))
			{
				return true;
			}
		}
		return false;
	}

	void ReleaseSharedReference()
	{
		// The last reference of any kind, seen at one instant: no other thread can make a new one, since
		// that takes a reference to start from, so the object dies without an atomic decrement, and the
		// counts, which nothing reads again, are not written either. The acquire load sees what every
		// earlier holder did before its release.
		if (Counts.load(std::memory_order_acquire) == OneShared + OneWeak)
		{
			DestroyObject(this);
			FMemory::Free(this);
			return;
		}
		if (SharedPart(Counts.fetch_sub(OneShared, std::memory_order_acq_rel)) == 1)
		{
			DestroyObject(this);
			// No weak pointer left, and none can appear without a shared one: skip the decrement.
			if (Counts.load(std::memory_order_acquire) == OneWeak)
			{
				FMemory::Free(this);
			}
			else
			{
				ReleaseWeakReference();
			}
		}
	}

	void AddWeakReference() { Counts.fetch_add(OneWeak, std::memory_order_relaxed); }

	void ReleaseWeakReference()
	{
		if (WeakPart(Counts.fetch_sub(OneWeak, std::memory_order_acq_rel)) == 1)
		{
			FMemory::Free(this);
		}
	}

	int32 GetSharedReferenceCount() const { return int32(SharedPart(Counts.load(std::memory_order_relaxed))); }

	// True when the caller's shared reference is the only reference of either kind. Then no other thread
	// can reach the object, or make a new reference to it, until the caller hands its own on; the acquire
	// load sees everything earlier holders did before they let go.
	bool IsSoleReference() const { return Counts.load(std::memory_order_acquire) == OneShared + OneWeak; }

private:
	static constexpr uint64 OneShared = 1;
	static constexpr uint64 OneWeak = uint64(1) << 32;
	static uint32 SharedPart(uint64 Value) { return uint32(Value); }
	static uint32 WeakPart(uint64 Value) { return uint32(Value >> 32); }

	// One shared reference, and the one weak reference that all shared references hold together.
	std::atomic<uint64> Counts{OneShared + OneWeak};
	FDestroyObjectFunction DestroyObject;
};

namespace SharedPointerInternal
{
	// Control block and object in one allocation (MakeShared).
	template<class T>
	struct TInlineBlock : FSharedControlBlock
	{
		TInlineBlock()
			: FSharedControlBlock(&DestroyInline)
		{
		}

		// The object was made here as a T, so its destructor is called as T's without the virtual
		// dispatch, and inlined where it is visible.
		static void DestroyInline(FSharedControlBlock* Block)
		{
			reinterpret_cast<T*>(static_cast<TInlineBlock*>(Block)->Storage)->T::~T();
		}

		alignas(T) unsigned char Storage[sizeof(T)];
	};

	// Control block for an adopted object made with new; deletes it as the type it was adopted as.
	template<class T>
	struct TAdoptedBlock : FSharedControlBlock
	{
		explicit TAdoptedBlock(T* InObject)
			: FSharedControlBlock(&DestroyAdopted)
			, Object(InObject)
		{
		}

		static void DestroyAdopted(FSharedControlBlock* Block) { delete static_cast<TAdoptedBlock*>(Block)->Object; }

		T* Object;
	};

	template<class T>
	FSharedControlBlock* AdoptObject(T* Object)
	{
		if (Object == nullptr)
		{
			return nullptr;
		}
		void* Memory = FMemory::Malloc(sizeof(TAdoptedBlock<T>), alignof(TAdoptedBlock<T>));
		return ::new (Memory) TAdoptedBlock<T>(Object);
	}

	// Points a TSharedFromThis base at its first owner; does nothing for other types.
	template<class Base, class T>
	void EnableSharedFromThis(const TSharedFromThis<Base>* Target, T* Object, FSharedControlBlock* Block);
	inline void EnableSharedFromThis(const void*, const void*, FSharedControlBlock*) {}

	// Lets the cast functions build a pointer that shares an existing block.
	struct FAccess;
}

namespace SharedPointerInternal
{
	// How a holder counts its reference: shared (keeps the object alive) or weak (keeps the block).
	struct FSharedCounting
	{
		static void Add(FSharedControlBlock* Block) { Block->AddSharedReference(); }
		static void Release(FSharedControlBlock* Block) { Block->ReleaseSharedReference(); }
	};

	struct FWeakCounting
	{
		static void Add(FSharedControlBlock* Block) { Block->AddWeakReference(); }
		static void Release(FSharedControlBlock* Block) { Block->ReleaseWeakReference(); }
	};

	// The object and control block every pointer type holds, with the counting they all share: a copy
	// adds one reference, a move takes the reference over and leaves the source empty, destruction
	// releases it. A null block means empty. The pointer types inherit this privately and add their
	// own promises on top (TSharedRef: never empty; TWeakPtr: does not own).
	template<class T, class Counting>
	class TReferenceHolder
	{
	public:
		TReferenceHolder() = default;

		// Takes over a reference already counted in InBlock (or none, with a null block).
		TReferenceHolder(T* InObject, FSharedControlBlock* InBlock)
			: Object(InObject)
			, Block(InBlock)
		{
		}

		TReferenceHolder(const TReferenceHolder& Other)
			: Object(Other.Object)
			, Block(Other.Block)
		{
			AddReference();
		}

		TReferenceHolder(TReferenceHolder&& Other) noexcept
			: Object(Other.Object)
			, Block(Other.Block)
		{
			Other.Object = nullptr;
			Other.Block = nullptr;
		}

		// Adds a reference of this holder's kind to Other's block, whatever kind Other holds.
		template<class OtherType, class OtherCounting>
		TReferenceHolder(const TReferenceHolder<OtherType, OtherCounting>& Other)
			: Object(Other.Object)
			, Block(Other.Block)
		{
			AddReference();
		}

		template<class OtherType>
		TReferenceHolder(TReferenceHolder<OtherType, Counting>&& Other) noexcept
			: Object(Other.Object)
			, Block(Other.Block)
		{
			Other.Object = nullptr;
			Other.Block = nullptr;
		}

		~TReferenceHolder() { ReleaseReference(); }

		TReferenceHolder& operator=(const TReferenceHolder& Other)
		{
			TReferenceHolder(Other).Swap(*this);
			return *this;
		}

		TReferenceHolder& operator=(TReferenceHolder&& Other) noexcept
		{
			TReferenceHolder(std::move(Other)).Swap(*this);
			return *this;
		}

		void Swap(TReferenceHolder& Other) noexcept
		{
			std::swap(Object, Other.Object);
			std::swap(Block, Other.Block);
		}

		void AddReference()
		{
			if (Block != nullptr)
			{
				Counting::Add(Block);
			}
		}

		void ReleaseReference()
		{
			if (Block != nullptr)
			{
				Counting::Release(Block);
			}
		}

		// The number of shared references, 0 for an empty holder. Only a hint while other threads
		// copy or release references.
		int32 GetSharedReferenceCount() const { return Block != nullptr ? Block->GetSharedReferenceCount() : 0; }

		T* Object = nullptr;
		FSharedControlBlock* Block = nullptr;
	};
}

template<class T>
class TSharedPtr : private SharedPointerInternal::TReferenceHolder<T, SharedPointerInternal::FSharedCounting>
{
	using FHolder = SharedPointerInternal::TReferenceHolder<T, SharedPointerInternal::FSharedCounting>;

public:
	using ElementType = T;

	TSharedPtr() = default;
	TSharedPtr(std::nullptr_t) {}

	// Takes ownership of Owned, made with new (null gives an empty pointer); deletes it as an OtherType.
	template<class OtherType>
		requires std::is_convertible_v<OtherType*, T*>
	explicit TSharedPtr(OtherType* Owned)
		: FHolder(Owned, SharedPointerInternal::AdoptObject(Owned))
	{
		SharedPointerInternal::EnableSharedFromThis(Owned, Owned, this->Block);
	}

	TSharedPtr(const TSharedPtr&) = default;
	TSharedPtr(TSharedPtr&&) noexcept = default;

	template<class OtherType>
		requires std::is_convertible_v<OtherType*, T*>
	TSharedPtr(const TSharedPtr<OtherType>& Other)
		: FHolder(Other)
	{
	}

	template<class OtherType>
		requires std::is_convertible_v<OtherType*, T*>
	TSharedPtr(TSharedPtr<OtherType>&& Other) noexcept
		: FHolder(std::move(Other))
	{
	}

	template<class OtherType>
		requires std::is_convertible_v<OtherType*, T*>
	TSharedPtr(const TSharedRef<OtherType>& Other)
		: FHolder(Other)
	{
	}

	template<class OtherType>
		requires std::is_convertible_v<OtherType*, T*>
	TSharedPtr(TSharedRef<OtherType>&& Other) noexcept
		: FHolder(std::move(Other))
	{
	}

	// Shares Owner's ownership but points at InObject (typically a part of Owner's object).
	template<class OtherType>
	TSharedPtr(const TSharedPtr<OtherType>& Owner, T* InObject)
		: FHolder(InObject, Owner.Block)
	{
		this->AddReference();
	}

	TSharedPtr& operator=(const TSharedPtr&) = default;
	TSharedPtr& operator=(TSharedPtr&&) noexcept = default;

	TSharedPtr& operator=(std::nullptr_t)
	{
		Reset();
		return *this;
	}

	bool IsValid() const { return this->Object != nullptr; }
	explicit operator bool() const { return this->Object != nullptr; }
	T* Get() const { return this->Object; }

	T* operator->() const
	{
		OSTRELLE_CHECK(IsValid());
		return this->Object;
	}

	// Checked: the pointer must not be empty.
	std::add_lvalue_reference_t<T> operator*() const
	{
		OSTRELLE_CHECK(IsValid());
		return *this->Object;
	}

	void Reset() { TSharedPtr().Swap(*this); }

	// A shared reference to the object; the pointer must not be empty (checked).
	TSharedRef<T> ToSharedRef() const&
	{
		OSTRELLE_CHECK(IsValid());
		return TSharedRef<T>(*this);
	}
	TSharedRef<T> ToSharedRef() &&
	{
		OSTRELLE_CHECK(IsValid());
		return TSharedRef<T>(std::move(*this));
	}

	// The number of shared references, 0 for an empty pointer. Only a hint while other threads
	// copy or release references.
	using FHolder::GetSharedReferenceCount;
	bool IsUnique() const { return GetSharedReferenceCount() == 1; }
	// True when this pointer is the only reference to its object, shared or weak: no other pointer, on
	// any thread, can see the object or make a new reference to it. Unlike IsUnique, it is not a hint:
	// it stays true until this pointer is copied. False for an empty pointer.
	bool IsSoleReference() const { return this->Block != nullptr && this->Block->IsSoleReference(); }

	void Swap(TSharedPtr& Other) noexcept { FHolder::Swap(Other); }

private:
	template<class> friend class TSharedPtr;
	template<class> friend class TSharedRef;
	template<class> friend class TWeakPtr;
	friend struct SharedPointerInternal::FAccess;

	// Takes over a reference already counted in InBlock.
	TSharedPtr(T* InObject, FSharedControlBlock* InBlock)
		: FHolder(InObject, InBlock)
	{
	}
};

template<class T>
class TSharedRef : private SharedPointerInternal::TReferenceHolder<T, SharedPointerInternal::FSharedCounting>
{
	using FHolder = SharedPointerInternal::TReferenceHolder<T, SharedPointerInternal::FSharedCounting>;

public:
	using ElementType = T;

	// Takes ownership of Owned, made with new and not null (checked).
	template<class OtherType>
		requires std::is_convertible_v<OtherType*, T*>
	explicit TSharedRef(OtherType* Owned)
		: FHolder(Owned, SharedPointerInternal::AdoptObject(Owned))
	{
		OSTRELLE_CHECK(Owned != nullptr);
		SharedPointerInternal::EnableSharedFromThis(Owned, Owned, this->Block);
	}

	TSharedRef(const TSharedRef&) = default;
	TSharedRef(TSharedRef&&) noexcept = default;

	template<class OtherType>
		requires std::is_convertible_v<OtherType*, T*>
	TSharedRef(const TSharedRef<OtherType>& Other)
		: FHolder(Other)
	{
	}

	template<class OtherType>
		requires std::is_convertible_v<OtherType*, T*>
	TSharedRef(TSharedRef<OtherType>&& Other) noexcept
		: FHolder(std::move(Other))
	{
	}

	TSharedRef& operator=(const TSharedRef&) = default;
	TSharedRef& operator=(TSharedRef&&) noexcept = default;

	T* Get() const { return this->Object; }
	T* operator->() const { return this->Object; }
	T& operator*() const { return *this->Object; }

	TSharedPtr<T> ToSharedPtr() const { return TSharedPtr<T>(*this); }

	using FHolder::GetSharedReferenceCount;
	bool IsUnique() const { return GetSharedReferenceCount() == 1; }

	void Swap(TSharedRef& Other) noexcept { FHolder::Swap(Other); }

private:
	template<class> friend class TSharedPtr;
	template<class> friend class TSharedRef;
	template<class> friend class TWeakPtr;
	friend struct SharedPointerInternal::FAccess;

	// Takes over a non-empty pointer's reference.
	explicit TSharedRef(TSharedPtr<T>&& Pointer)
		: FHolder(std::move(Pointer))
	{
	}

	// Adds a reference to a non-empty pointer's object.
	explicit TSharedRef(const TSharedPtr<T>& Pointer)
		: FHolder(Pointer)
	{
	}

	// Takes over a new block's first reference.
	TSharedRef(T* InObject, FSharedControlBlock* InBlock)
		: FHolder(InObject, InBlock)
	{
	}
};

template<class T>
class TWeakPtr : private SharedPointerInternal::TReferenceHolder<T, SharedPointerInternal::FWeakCounting>
{
	using FHolder = SharedPointerInternal::TReferenceHolder<T, SharedPointerInternal::FWeakCounting>;

public:
	using ElementType = T;

	TWeakPtr() = default;
	TWeakPtr(std::nullptr_t) {}

	template<class OtherType>
		requires std::is_convertible_v<OtherType*, T*>
	TWeakPtr(const TSharedPtr<OtherType>& Shared)
		: FHolder(Shared)
	{
	}

	template<class OtherType>
		requires std::is_convertible_v<OtherType*, T*>
	TWeakPtr(const TSharedRef<OtherType>& Shared)
		: FHolder(Shared)
	{
	}

	TWeakPtr(const TWeakPtr&) = default;
	TWeakPtr(TWeakPtr&&) noexcept = default;

	// Converting between weak pointers adjusts the object address without reading the object, which
	// is sound for non-virtual bases only.
	template<class OtherType>
		requires std::is_convertible_v<OtherType*, T*>
	TWeakPtr(const TWeakPtr<OtherType>& Other)
		: FHolder(Other)
	{
	}

	TWeakPtr& operator=(const TWeakPtr&) = default;
	TWeakPtr& operator=(TWeakPtr&&) noexcept = default;

	// A shared pointer to the object while it lives, else an empty one.
	TSharedPtr<T> Pin() const
	{
		if (this->Block != nullptr && this->Block->TryAddSharedReference())
		{
			return TSharedPtr<T>(this->Object, this->Block);
		}
		return TSharedPtr<T>();
	}

	// Whether the object still lives (only a hint while other threads release references).
	bool IsValid() const { return this->GetSharedReferenceCount() > 0; }

	void Reset() { TWeakPtr().Swap(*this); }

	// Whether this observes Other's object (alive or not).
	bool HasSameObject(const void* Other) const { return this->Object == Other; }

	void Swap(TWeakPtr& Other) noexcept { FHolder::Swap(Other); }

private:
	template<class> friend class TWeakPtr;
	friend struct SharedPointerInternal::FAccess;
};

// Derive T from TSharedFromThis<T> to get a shared reference to an object from inside it. The object
// must be owned by a shared pointer (MakeShared or adoption) when AsShared is called (checked).
template<class T>
class TSharedFromThis
{
public:
	TSharedRef<T> AsShared()
	{
		TSharedPtr<T> Shared = WeakThis.Pin();
		OSTRELLE_CHECK(Shared.IsValid());
		return std::move(Shared).ToSharedRef();
	}

	TSharedRef<const T> AsShared() const
	{
		TSharedPtr<const T> Shared = TWeakPtr<const T>(WeakThis).Pin();
		OSTRELLE_CHECK(Shared.IsValid());
		return std::move(Shared).ToSharedRef();
	}

	TWeakPtr<T> AsWeak() { return WeakThis; }

protected:
	TSharedFromThis() = default;
	// A copy is a new object with no owner yet.
	TSharedFromThis(const TSharedFromThis&) {}
	TSharedFromThis& operator=(const TSharedFromThis&) { return *this; }
	~TSharedFromThis() = default;

private:
	template<class Base, class OtherType>
	friend void SharedPointerInternal::EnableSharedFromThis(const TSharedFromThis<Base>*, OtherType*, FSharedControlBlock*);

	mutable TWeakPtr<T> WeakThis;
};

struct SharedPointerInternal::FAccess
{
	template<class To, class From>
	static TSharedPtr<To> Share(const TSharedPtr<From>& Owner, To* Object)
	{
		return TSharedPtr<To>(Owner, Object);
	}

	template<class To, class From>
	static TSharedRef<To> Share(const TSharedRef<From>& Owner, To* Object)
	{
		Owner.Block->AddSharedReference();
		return TSharedRef<To>(Object, Owner.Block);
	}

	template<class T>
	static TSharedRef<T> FromNewBlock(T* Object, FSharedControlBlock* Block)
	{
		return TSharedRef<T>(Object, Block);
	}

	template<class T>
	static void SetWeakThis(TWeakPtr<T>& WeakThis, T* Object, FSharedControlBlock* Block)
	{
		Block->AddWeakReference();
		WeakThis.ReleaseReference();
		WeakThis.Object = Object;
		WeakThis.Block = Block;
	}
};

template<class Base, class T>
void SharedPointerInternal::EnableSharedFromThis(const TSharedFromThis<Base>* Target, T* Object, FSharedControlBlock* Block)
{
	// Only the first owner counts; adopting an owned object twice is a caller's fault elsewhere caught.
	if (Block != nullptr && !Target->WeakThis.IsValid())
	{
		FAccess::SetWeakThis<Base>(Target->WeakThis, const_cast<std::remove_cv_t<T>*>(Object), Block);
	}
}

// Makes a T from Arguments, with its reference counts in the same allocation. Always inline: with the
// allocation's inline path, making a small value then costs no call.
template<class T, class... ArgTypes>
[[gnu::always_inline]] inline TSharedRef<T> MakeShared(ArgTypes&&... Arguments)
{
	static_assert(requires { sizeof(T); },
		"MakeShared<T> needs the definition of T, not only a declaration: include the header that defines T, or its library's one header "
		"(Ostrelle<Library>.h).");
	using FBlock = SharedPointerInternal::TInlineBlock<T>;
	FBlock* Block = ::new (FMemory::Malloc(sizeof(FBlock), alignof(FBlock))) FBlock();
	T* Object;
	if constexpr (std::is_constructible_v<T, ArgTypes...>)
	{
		Object = ::new (static_cast<void*>(Block->Storage)) T(std::forward<ArgTypes>(Arguments)...);
	}
	else
	{
		Object = ::new (static_cast<void*>(Block->Storage)) T{std::forward<ArgTypes>(Arguments)...};
	}
	SharedPointerInternal::EnableSharedFromThis(Object, Object, Block);
	return SharedPointerInternal::FAccess::FromNewBlock(Object, static_cast<FSharedControlBlock*>(Block));
}

template<class To, class From>
TSharedPtr<To> StaticCastSharedPtr(const TSharedPtr<From>& Pointer)
{
	return SharedPointerInternal::FAccess::Share(Pointer, static_cast<To*>(Pointer.Get()));
}

template<class To, class From>
TSharedRef<To> StaticCastSharedRef(const TSharedRef<From>& Reference)
{
	return SharedPointerInternal::FAccess::Share(Reference, static_cast<To*>(Reference.Get()));
}

template<class To, class From>
TSharedPtr<To> ConstCastSharedPtr(const TSharedPtr<From>& Pointer)
{
	return SharedPointerInternal::FAccess::Share(Pointer, const_cast<To*>(Pointer.Get()));
}

template<class To, class From>
TSharedRef<To> ConstCastSharedRef(const TSharedRef<From>& Reference)
{
	return SharedPointerInternal::FAccess::Share(Reference, const_cast<To*>(Reference.Get()));
}

template<class A, class B>
bool operator==(const TSharedPtr<A>& Left, const TSharedPtr<B>& Right) { return Left.Get() == Right.Get(); }
template<class A, class B>
bool operator==(const TSharedPtr<A>& Left, const TSharedRef<B>& Right) { return Left.Get() == Right.Get(); }
template<class A, class B>
bool operator==(const TSharedRef<A>& Left, const TSharedRef<B>& Right) { return Left.Get() == Right.Get(); }
template<class A>
bool operator==(const TSharedPtr<A>& Left, std::nullptr_t) { return !Left.IsValid(); }

template<class T>
uint32 GetTypeHash(const TSharedPtr<T>& Pointer) { return GetTypeHash(Pointer.Get()); }
template<class T>
uint32 GetTypeHash(const TSharedRef<T>& Reference) { return GetTypeHash(Reference.Get()); }
