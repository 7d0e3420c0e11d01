-- Vantor's tables in a learner's (or a school's) own Supabase project.
--
-- Every row belongs to one account ("user_id"), and row-level security lets a
-- signed-in account read and write only its own rows. The anonymous role gets
-- nothing: the program talks to these tables only while signed in.
--
-- Times ("submitted_at", "updated_at") are kept as the ISO-8601 text the
-- program sends: it writes wall-clock local times without a zone designator,
-- which a timestamptz column would silently reinterpret in the server's zone
-- and hand back shifted.

create table if not exists public.user_profiles (
    user_id uuid primary key references auth.users (id) on delete cascade,
    preferred_display_language text,
    target_language text,
    listening_auto_play_enabled boolean,
    display_name text,
    updated_at text
);

create table if not exists public.user_paper_snapshots (
    user_id uuid not null references auth.users (id) on delete cascade,
    module_key text not null,
    display_id text not null,
    paper_id text,
    mode text,
    submitted_at text,
    total_questions integer,
    answered_count integer,
    correct_count integer,
    wrong_count integer,
    wrong_question_uuids text[] not null default '{}',
    weighted_score integer,
    clb_level text,
    cefr_level text,
    updated_at text,
    -- The program's upsert names exactly these columns as its conflict target.
    constraint user_paper_snapshots_pkey primary key (user_id, module_key, display_id)
);

alter table public.user_profiles enable row level security;
alter table public.user_paper_snapshots enable row level security;

revoke all on table public.user_profiles, public.user_paper_snapshots from anon;
grant select, insert, update, delete on table public.user_profiles, public.user_paper_snapshots
    to authenticated;

-- "(select auth.uid())" is evaluated once per statement instead of once per row.
drop policy if exists "own profile: read" on public.user_profiles;
create policy "own profile: read" on public.user_profiles
    for select to authenticated using (user_id = (select auth.uid()));
drop policy if exists "own profile: insert" on public.user_profiles;
create policy "own profile: insert" on public.user_profiles
    for insert to authenticated with check (user_id = (select auth.uid()));
drop policy if exists "own profile: update" on public.user_profiles;
create policy "own profile: update" on public.user_profiles
    for update to authenticated
    using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()));
drop policy if exists "own profile: delete" on public.user_profiles;
create policy "own profile: delete" on public.user_profiles
    for delete to authenticated using (user_id = (select auth.uid()));

drop policy if exists "own attempts: read" on public.user_paper_snapshots;
create policy "own attempts: read" on public.user_paper_snapshots
    for select to authenticated using (user_id = (select auth.uid()));
drop policy if exists "own attempts: insert" on public.user_paper_snapshots;
create policy "own attempts: insert" on public.user_paper_snapshots
    for insert to authenticated with check (user_id = (select auth.uid()));
drop policy if exists "own attempts: update" on public.user_paper_snapshots;
create policy "own attempts: update" on public.user_paper_snapshots
    for update to authenticated
    using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()));
drop policy if exists "own attempts: delete" on public.user_paper_snapshots;
create policy "own attempts: delete" on public.user_paper_snapshots
    for delete to authenticated using (user_id = (select auth.uid()));
