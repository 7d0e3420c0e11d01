-- The older form of Vantor's tables, as projects set up before scores and
-- modules were stored still have them: attempts keyed by "paper_display_id"
-- without module, scores or levels, and profiles without the audio setting.
-- Vantor still reads and writes this form; the tests run it against a real
-- database that rejects the newer columns. New projects use
-- migrations/0001_vantor.sql instead.

create table if not exists public.user_profiles (
    user_id uuid primary key references auth.users (id) on delete cascade,
    preferred_display_language text,
    target_language text,
    display_name text,
    updated_at text
);

create table if not exists public.user_paper_snapshots (
    user_id uuid not null references auth.users (id) on delete cascade,
    paper_display_id text not null,
    mode text,
    submitted_at text,
    total_questions integer,
    answered_count integer,
    correct_count integer,
    wrong_question_uuids text[] not null default '{}',
    updated_at text,
    constraint user_paper_snapshots_pkey primary key (user_id, paper_display_id)
);

alter table public.user_profiles enable row level security;
alter table public.user_paper_snapshots enable row level security;

revoke all on table public.user_profiles, public.user_paper_snapshots from anon;
grant select, insert, update, delete on table public.user_profiles, public.user_paper_snapshots
    to authenticated;

drop policy if exists "own profile" on public.user_profiles;
create policy "own profile" on public.user_profiles
    for all to authenticated
    using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()));

drop policy if exists "own attempts" on public.user_paper_snapshots;
create policy "own attempts" on public.user_paper_snapshots
    for all to authenticated
    using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()));
